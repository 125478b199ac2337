// The showroom's price table. The shown price (the text of the price label) and the charged price
// (what a purchase needs and takes from "cashin") are two columns that differ for several models;
// both are the game's own and are kept as they are.
#pragma once

#include <string>

namespace stuntway {

// Models 1..26 have a price; model 0 and numbers outside the list have none.
bool HasPrice(int model);
// The label text, e.g. " 3000" for model 3; "" for a model without a price.
std::string ShownPrice(int model);
// The cash a purchase takes, e.g. 2500 for model 3; 0 for a model without a price.
int ChargedPrice(int model);

}  // namespace stuntway

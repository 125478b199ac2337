// The showroom's price table, and what the showroom shows of the model on display. The shown
// price (the text of the price label) and the charged price (what a purchase needs and takes
// from "cashin") are two columns that differ for several models; both are the game's own and
// are kept as they are. The display (name, place, handling bars, turntable) only reads the
// controller's state; the browse, buy and select rules stay in GCPlayUI.
#pragma once

#include <string>

#include "core/describe.h"
#include "core/math.h"
#include "kits/vehicle/vehicle_spec.h"
#include "platform/ui.h"

namespace stuntway {

// Models 1..26 have a price; model 0 and numbers outside the list have none.
bool HasPrice(int model);
// The label text, e.g. " 3000" for model 3; "" for a model without a price.
std::string ShownPrice(int model);
// The cash a purchase takes, e.g. 2500 for model 3; 0 for a model without a price.
int ChargedPrice(int model);

// A model's handling in figures the player can compare, worked out from its VehicleSpec.
struct HandlingFigures {
    float topSpeed = 0;      ///< km/h
    float acceleration = 0;  ///< m/s^2 from a standstill
    float grip = 0;          ///< g of cornering the tyres hold
};
HandlingFigures FiguresOf(const VehicleSpec& spec);
// The bar ranges: a figure at the low end shows an empty bar, at the high end a full one.
inline constexpr float kTopSpeedBar[2] = {100, 300};
inline constexpr float kAccelerationBar[2] = {2, 10};
inline constexpr float kGripBar[2] = {0.7f, 1.3f};

// The card beside the shown model: its name, its place ("3/27") and its handling bars. Follows
// GCPlayUI's shown model every frame; a model root without a name tag or a controller leaves
// the name or the bars as they were.
class ShowroomCard : public Component {
    SW_COMPONENT(ShowroomCard)
public:
    static void Describe(Describer<ShowroomCard>& d);
    Handle<Text> modelName, modelPlace;
    Handle<Slider> topSpeedBar, accelerationBar, gripBar;

    void OnStart() override { Refresh(); }
    void OnFrame() override { Refresh(); }

private:
    void Refresh();
    int mShown = -1;
    std::size_t mCount = 0;
};

// Turns the showroom camera slowly about the shown model: a turntable that moves nothing the
// physics sees. The pivot is a world point; the camera keeps its distance and height.
class ShowroomTurntable : public Component {
    SW_COMPONENT(ShowroomTurntable)
public:
    static void Describe(Describer<ShowroomTurntable>& d);
    Vec3 pivot;  ///< world, m
    float degreesPerSecond = 9;

    void OnStart() override;
    void OnLateFrame() override;

private:
    Vec3 mOffset;      // camera from pivot at the start, world
    float mAngle = 0;  // degrees turned so far
};

}  // namespace stuntway

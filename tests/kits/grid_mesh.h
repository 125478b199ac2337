// A road-like grid of triangles for tests and benchmarks: (along + 1) x (across + 1) vertices
// placed by the caller, two triangles per cell, wound so that their faces point up (+y) for a
// grid laid out along +z and across +x.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics3d.h"

namespace stuntway::testing {

// `vertexAt(i, j)` gives the vertex of row i (0..along) and column j (0..across).
template <class VertexAt>
std::shared_ptr<TriangleMesh> GridMesh(int along, int across, VertexAt&& vertexAt) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices.reserve(static_cast<std::size_t>(along + 1) * (across + 1));
    mesh->indices.reserve(static_cast<std::size_t>(along) * across * 6);
    for (int i = 0; i <= along; ++i)
        for (int j = 0; j <= across; ++j) mesh->vertices.push_back(vertexAt(i, j));
    auto at = [across](int i, int j) { return static_cast<std::uint32_t>(i * (across + 1) + j); };
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j)
            for (std::uint32_t v : {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1),
                                    at(i + 1, j), at(i + 1, j + 1)})
                mesh->indices.push_back(v);
    return mesh;
}

}  // namespace stuntway::testing

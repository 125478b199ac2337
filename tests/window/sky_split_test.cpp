// The sky's split at the horizon: the two parts cover the screen once between them, and each
// holds only the rays it is drawn for, whatever the camera looks at.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "backends/sdl_gl/sky_split.h"

namespace stuntway {
namespace {

using sdl_gl::Mat4;

float Area(const std::vector<float>& triangles) {
    float area = 0;
    for (std::size_t i = 0; i + 5 < triangles.size(); i += 6) {
        const float* t = &triangles[i];
        area += std::abs((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1])) / 2;
    }
    return area;
}

TEST(SkySplitTest, PartsCoverTheScreenOnceAndHoldOnlyTheirOwnRays) {
    struct Case {
        const char* name;
        float pitch;                 // degrees, up positive
        float roll;
        float aboveShare;            // of the screen, -1 when only its bounds are known
    };
    const Case cases[] = {
        {"level", 0, 0, 0.5f},
        {"rolled", 0, 35, 0.5f},
        {"a little down", -10, 0, -1},
        {"straight up", 89, 0, 1},
        {"straight down", -89, 0, 0},
    };
    const Vec3 camera{3, 40, -7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat look = Quat::AngleAxis(c.roll, {0, 0, 1}) *
                          Quat::AngleAxis(-c.pitch, {1, 0, 0});
        const Mat4 viewProj =
            Mat4::Perspective(60, 16.0f / 9, 0.3f, 2000) * Mat4::ViewFromCamera(camera, look);
        const Mat4 inv = viewProj.Inverse();
        sdl_gl::SkyParts parts;
        sdl_gl::SplitAtHorizon(inv, camera, parts);
        EXPECT_NEAR(Area(parts.above) + Area(parts.below), 4, 1e-3);
        if (c.aboveShare >= 0) EXPECT_NEAR(Area(parts.above) / 4, c.aboveShare, 0.02);
        else EXPECT_LT(Area(parts.above), 2);
        // Every corner of a part sees its own side of the horizon (the seam itself is both).
        for (auto [points, sign] : {std::pair{&parts.above, 1.0f}, std::pair{&parts.below, -1.0f}})
            for (std::size_t i = 0; i + 1 < points->size(); i += 2) {
                const float rise =
                    inv.TransformPoint({(*points)[i], (*points)[i + 1], 1}).y - camera.y;
                EXPECT_GE(sign * rise, -0.05f) << "at " << (*points)[i] << ", " << (*points)[i + 1];
            }
    }
}

TEST(SkySplitTest, AViewWithoutFiniteRaysIsAllSky) {
    Mat4 broken = Mat4::Identity();
    broken.At(1, 3) = std::numeric_limits<float>::quiet_NaN();
    sdl_gl::SkyParts parts;
    sdl_gl::SplitAtHorizon(broken, {0, 0, 0}, parts);
    EXPECT_NEAR(Area(parts.above), 4, 1e-4);
    EXPECT_TRUE(parts.below.empty());
}

// A matrix that is no camera's can give rises that change sign at every corner; the split must
// neither cut that square into more corners than it holds nor draw ground in it.
TEST(SkySplitTest, AMatrixOfNoViewIsAllSky) {
    struct Case {
        const char* name;
        float heightX, heightY;      // the far point's height, before the divide by w
        float wX, wY, w;             // w = wX x + wY y + w
    };
    const Case cases[] = {
        {"x / y: + - + - at the corners", 1, 0, 0, 1, 0},
        {"(y - x) / (y - x + 0.5): 0 + 0 + at the corners", -1, 1, -1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 twisted = Mat4::Identity();
        twisted.At(1, 0) = c.heightX;
        twisted.At(1, 1) = c.heightY;
        twisted.At(3, 0) = c.wX;
        twisted.At(3, 1) = c.wY;
        twisted.At(3, 3) = c.w;
        sdl_gl::SkyParts parts;
        sdl_gl::SplitAtHorizon(twisted, {0, 0, 0}, parts);
        EXPECT_NEAR(Area(parts.above), 4, 1e-4);
        EXPECT_TRUE(parts.below.empty());
    }
}

}  // namespace
}  // namespace stuntway

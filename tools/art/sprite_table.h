// The cat's thirty sprites: resource ids, sizes, the ids of their masks and
// outlines, and the colours each may use besides black, silver and grey. The
// generator checks every source against this table, and the asset tests
// check the embedded bitmaps against it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace art {

struct SpriteSpec {
    int id;
    int width;
    int height;
    int maskId;
    int outlineId;
    std::string_view extras;  // legend characters allowed besides . # o k
    std::string_view shows;
};

inline constexpr std::array<SpriteSpec, 30> kSprites = {{
    {130, 34, 30, 221, 220, "", "startled: seated, tail up, alarm strokes"},
    {131, 29, 30, 177, 178, "", "running down, first step"},
    {132, 27, 31, 179, 180, "", "running down, second step"},
    {133, 32, 28, 187, 186, "", "running left, first step"},
    {134, 31, 31, 209, 208, "", "running down-right, first step"},
    {135, 32, 30, 207, 206, "", "running down-right, second step"},
    {136, 32, 28, 205, 204, "", "running left, second step"},
    {137, 32, 31, 203, 202, "", "running up-left, first step"},
    {138, 32, 33, 201, 200, "", "running up-left, second step"},
    {139, 29, 32, 239, 238, "", "yawning, risen and stretching"},
    {140, 29, 30, 237, 236, "", "yawning, lying, tail up"},
    {141, 32, 28, 175, 199, "", "running right, first step"},
    {142, 30, 31, 198, 197, "", "running down-left, first step"},
    {143, 33, 30, 196, 195, "", "running down-left, second step"},
    {144, 32, 28, 176, 194, "", "running right, second step"},
    {145, 33, 31, 193, 192, "", "running up-right, first step"},
    {146, 33, 33, 211, 210, "", "running up-right, second step"},
    {147, 29, 30, 233, 232, "", "seated, tail raised (droppings begin)"},
    {148, 35, 30, 231, 230, "my", "standing, a dropping falling"},
    {149, 36, 30, 229, 228, "my", "standing, the dropping lower"},
    {150, 37, 30, 227, 226, "my", "standing, the dropping on the ground"},
    {151, 40, 30, 225, 224, "my", "standing, a small pile"},
    {152, 40, 30, 223, 222, "mya", "turned to the steaming pile"},
    {153, 30, 29, 217, 216, "", "seated, facing the viewer"},
    {154, 29, 30, 215, 214, "", "asleep, two small z"},
    {155, 29, 30, 213, 212, "", "asleep, breathing: Z and z"},
    {156, 91, 102, 235, 234, "b", "asleep under the thought bubble"},
    {157, 29, 30, 191, 190, "", "running up, first step"},
    {158, 27, 32, 189, 188, "", "running up, second step"},
    {162, 28, 30, 219, 218, "", "seated, washing a paw"},
}};

// Where the sleeping cat sits inside the thought-bubble sprite, so that it
// covers the place where the cat lies.
inline constexpr int kBubbleCatX = 32;
inline constexpr int kBubbleCatY = 72;

// The About picture.
inline constexpr int kAboutId = 171;
inline constexpr int kAboutWidth = 371;
inline constexpr int kAboutHeight = 254;

// The application icon and the notification-area icon.
inline constexpr int kIconApp = 128;
inline constexpr int kIconTray = 129;

inline const SpriteSpec* FindSprite(int id) {
    for (const SpriteSpec& s : kSprites)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace art

// The thirty cat sprites: each colour image's resource id (the sprite's id
// everywhere in the engine), the ids of its mask and outline, and its size.
// The order is that of the three blocks of CCat::m_bitmaps.
#pragma once

#include <array>

#include "platform/base/wintypes.h"

struct CatSpriteInfo {
    int id;
    int maskId;
    int outlineId;
    LONG width;
    LONG height;
};

inline constexpr std::array<CatSpriteInfo, 30> kCatSprites = {{
    {131, 177, 178, 29, 30},   // running down, first step
    {132, 179, 180, 27, 31},   // running down, second step
    {133, 187, 186, 32, 28},   // running left, first step
    {136, 205, 204, 32, 28},   // running left, second step
    {157, 191, 190, 29, 30},   // running up, first step
    {158, 189, 188, 27, 32},   // running up, second step
    {141, 175, 199, 32, 28},   // running right, first step
    {144, 176, 194, 32, 28},   // running right, second step
    {142, 198, 197, 30, 31},   // running down-left, first step
    {143, 196, 195, 33, 30},   // running down-left, second step
    {137, 203, 202, 32, 31},   // running up-left, first step
    {138, 201, 200, 32, 33},   // running up-left, second step
    {145, 193, 192, 33, 31},   // running up-right, first step
    {146, 211, 210, 33, 33},   // running up-right, second step
    {134, 209, 208, 31, 31},   // running down-right, first step
    {135, 207, 206, 32, 30},   // running down-right, second step
    {147, 233, 232, 29, 30},   // droppings: seated, tail raised
    {148, 231, 230, 35, 30},   // droppings: a dropping falling
    {149, 229, 228, 36, 30},   // droppings: lower
    {150, 227, 226, 37, 30},   // droppings: reaching the ground
    {151, 225, 224, 40, 30},   // droppings: a small pile
    {152, 223, 222, 40, 30},   // droppings: turned round, the pile steams
    {154, 215, 214, 29, 30},   // asleep
    {155, 213, 212, 29, 30},   // asleep, breathing
    {153, 217, 216, 30, 29},   // seated
    {130, 221, 220, 34, 30},   // startled
    {162, 219, 218, 28, 30},   // washing a paw
    {139, 239, 238, 29, 32},   // yawning, stretching
    {140, 237, 236, 29, 30},   // yawning, lying
    {156, 235, 234, 91, 102},  // asleep under the thought bubble
}};

inline constexpr int kCatSpriteMinId = 130;
inline constexpr int kCatSpriteMaxId = 162;

// Position of a sprite id in kCatSprites, or -1 for any other id.
constexpr int CatSpriteIndex(int id) {
    if (id < kCatSpriteMinId || id > kCatSpriteMaxId) return -1;
    for (int i = 0; i < static_cast<int>(kCatSprites.size()); ++i)
        if (kCatSprites[i].id == id) return i;
    return -1;
}

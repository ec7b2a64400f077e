#pragma once
// Tags of the stage props, written once here; scenes tag their objects with exactly these.

namespace game::tags {

inline constexpr const char* kWind = "道具 風";
inline constexpr const char* kFire = "道具 火";
inline constexpr const char* kFireObstacle = "道具 火障礙物";
inline constexpr const char* kWater = "道具 水";
inline constexpr const char* kWaterAisle = "道具 水通道";
inline constexpr const char* kWaterAisleWind = "道具 水通道 風";
inline constexpr const char* kMineIn = "道具 雷入";
inline constexpr const char* kMineOut = "道具 雷出";
inline constexpr const char* kDebris = "碎片";
inline constexpr const char* kDeathZone = "死亡區";

// Contact texts of a water channel that are not tags: the ball inside the channel, and leaving it.
inline constexpr const char* kWaterAisleStay = "道具 水通道 Stay";
inline constexpr const char* kWaterAisleExit = "道具 水通道 Exit";

}  // namespace game::tags

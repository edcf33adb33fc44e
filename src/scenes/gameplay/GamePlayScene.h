#pragma once
// The "GamePlay" scene: the course layouts (inactive until the level start), a start point per
// layout, the four player dragons (inactive), the gameplay camera with the chase camera, the extra
// camera of the "Cam" zones, the interface panels and the sky, light and fog.
#include <string>

#include "engine/core/Scene.h"

namespace emberwing {

// Names of the scene's main objects.
inline constexpr char kLevelsRoot[] = "Levels";          // child k: layout k
inline constexpr char kStartLevelRoot[] = "StartLevel";  // child k: the start of layout k
inline constexpr char kDragonsRoot[] = "Dragon";         // dragons are "Dragon1".."Dragon4"
inline constexpr char kGameCamera[] = "Camera";
inline constexpr char kZoneCamera[] = "ZoneCamera";

// The course names of the layouts, in level order (assets/courses/<name>.json).
inline constexpr const char* kCourseFiles[] = {"course1",  "course2",  "course3",  "course4",  "course5",
                                                "course6",  "course7",  "course8",  "course9",  "course10",
                                                "course11", "course12", "course13", "course14", "course15"};

void buildGamePlayScene(ew::Scene& scene);

}  // namespace emberwing

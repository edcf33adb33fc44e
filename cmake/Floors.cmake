# The floors of Emberwing's code, from the ground up: the one table of who may include whom.
#
# A file includes files of its own floor and of the floors below it, never of a floor above, so a
# reader can understand each floor knowing only what lies under it. Each floor of the game is built
# as its own library (ew_<name>) that links only the floor below, and tests/floors_check.cmake fails on any
# #include under src/ that goes up the table. On a floor marked APART the folders do not include
# one another either.
#
#   ew_floor(<name> HOLDS <folders or files, relative to src/> [APART] [LIBRARY <library>]
#            "<what the floor is>")
#
# The engine's own floors all build the one library ew_engine (LIBRARY engine).
#
# Reading this file leaves EW_FLOORS (the names, ground first) and, per floor, EW_FLOOR_<name>_HOLDS,
# _APART and _LIBRARY. A file stands on the floor whose longest entry names it or its folder.
function(ew_floor name)
  cmake_parse_arguments(F "APART" "LIBRARY" "HOLDS" ${ARGN})
  if(NOT F_LIBRARY)
    set(F_LIBRARY ${name})
  endif()
  set(EW_FLOORS ${EW_FLOORS} ${name} PARENT_SCOPE)
  set(EW_FLOOR_${name}_HOLDS ${F_HOLDS} PARENT_SCOPE)
  set(EW_FLOOR_${name}_APART ${F_APART} PARENT_SCOPE)
  set(EW_FLOOR_${name}_LIBRARY ${F_LIBRARY} PARENT_SCOPE)
endfunction()
set(EW_FLOORS "")

# The engine: it knows nothing of the game.
ew_floor(engine_ground HOLDS engine/log engine/math engine/io LIBRARY engine
  "The engine's ground: the log, vector maths and the reading of regular files.")

ew_floor(engine_store HOLDS engine/prefs engine/window LIBRARY engine
  "The preference store, written durably, and the window with its GL context.")

ew_floor(engine_core HOLDS engine/core LIBRARY engine
  "Scenes, objects and components, typed lookups, time, delayed calls, routines and the frame loop,
   whose order is written once in core/Engine.cpp.")

ew_floor(engine_systems HOLDS engine/anim engine/audio engine/input engine/physics engine/services
                              LIBRARY engine
  "The systems the frame loop runs: animation, audio, input, physics on Bullet, platform services.")

ew_floor(engine_render HOLDS engine/render LIBRARY engine
  "Rendering on OpenGL 3.3: meshes, passes, textures, and the 2D draw list with its text.")

ew_floor(engine_ui HOLDS engine/ui LIBRARY engine
  "UI widgets and the immediate-mode GUI: they lay out and draw through the renderer's draw list.")

ew_floor(engine_replay HOLDS engine/replay LIBRARY engine
  "Input scripts and their recording: they press the UI and feed the input as a player would.")

# The game.

ew_floor(platform HOLDS platform state leaderboard theme
  "What the game stands on beside the engine: the platform's services (touch controls, path mover,
   flight-combat kit, ad networks), the run-wide record of values, the online board (its client and
   panel) and the look every screen shares.")

ew_floor(play HOLDS course flight race arena ads
  "The rules of play: course layouts, the flight model and its pilots, the race (opponents, fire,
   progress, finish), the arena's waves and when ads are shown.")

ew_floor(show HOLDS audio hud presentation
  "What the player sees and hears of the play: sound and music, the heads-up display, the cameras,
   models and effects.")

ew_floor(flow HOLDS menu level
  "The screens' controllers and the level from start to finish: they drive the play and its show.")

ew_floor(scene_parts HOLDS scenes/common
  "The builders more than one scene uses: the player dragon, the gameplay interface, the menu
   backdrop and dragons.")

ew_floor(scenes HOLDS scenes/startup scenes/loading scenes/mainmenu scenes/levels scenes/carselection
                      scenes/gameplay scenes/arena APART
  "One folder per scene, whose builder creates the objects and hands them to their controllers. A
   scene never reaches into another: what two scenes share is a scene part.")

ew_floor(scene_list HOLDS scenes/SceneList
  "The scene table: every scene's name, build index and builder.")

ew_floor(app HOLDS app main
  "The executable: the command line, the one system installer, the state dump and trace, the
   autopilot, and main().")

# The floors of Emberwing's code, from the ground up: the one table of who may include whom.
#
# A file includes files of its own floor and of the floors below it, never of a floor above, so a
# reader can understand each floor knowing only what lies under it. Each floor is built as its own
# library (ew_<name>) that links only the floor below, and tests/floors_check.cmake fails on any
# #include under src/ that goes up the table. On a floor marked APART the folders do not include
# one another either.
#
#   ew_floor(<name> HOLDS <folders or files, relative to src/> [APART] "<what the floor is>")
#
# Reading this file leaves EW_FLOORS (the names, ground first), EW_FLOOR_<name>_HOLDS and
# EW_FLOOR_<name>_APART; a file stands on the floor whose longest entry names it or its folder.
function(ew_floor name)
  cmake_parse_arguments(F "APART" "" "HOLDS" ${ARGN})
  set(EW_FLOORS ${EW_FLOORS} ${name} PARENT_SCOPE)
  set(EW_FLOOR_${name}_HOLDS ${F_HOLDS} PARENT_SCOPE)
  set(EW_FLOOR_${name}_APART ${F_APART} PARENT_SCOPE)
endfunction()
set(EW_FLOORS "")

ew_floor(engine HOLDS engine
  "The host engine: scenes, components and the frame loop, physics, rendering, UI, input, audio,
   the preference store and the log. It knows nothing of the game.")

ew_floor(platform HOLDS platform state leaderboard
  "What the game stands on beside the engine: the platform's services (touch controls, path mover,
   flight-combat kit, ad networks), the run-wide record of values and the online board's client.")

ew_floor(play HOLDS course flight race ads
  "The rules of play: course layouts, the flight model and its pilots, the race (opponents, fire,
   progress, finish) and when ads are shown.")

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

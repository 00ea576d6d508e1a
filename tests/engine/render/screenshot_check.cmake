# Runs the game in a window under Xvfb (Mesa's software renderer), takes a picture of
# the render test scene and checks known pixels of it loosely.
#   cmake -DGAME=... -DPROBE=... -DBLEND=... -DSOURCE=... -DWORK=... -DMODE=option|script|gles3|gles3_msaa|quality
#         -P screenshot_check.cmake
# The script mode runs render_shot.con in the window, which takes the picture with the
# console's `screenshot` (into the work folder, where the game runs). The gles3 mode takes it
# through an OpenGL ES 3 context, gles3_msaa the same with 4 samples a pixel, the quality mode
# with 4 samples, filtered shadows and the 3D frame at three quarters of the window's size; all
# must show the same scene. With samples at full size the road's left edge against the grass is
# smoothed (pixels between the two colours, which a frame without samples has none of).
include("${CMAKE_CURRENT_LIST_DIR}/window_env.cmake")
set(shot "${WORK}/shot.png")
set(common --content "${SOURCE}/tests/content" --profile "${WORK}/profile" --scene RenderTest)
set(api "render: OpenGL [1-9]")
if(MODE STREQUAL "script")
  set(run --script "${SOURCE}/tests/engine/render/render_shot.con")
else()
  set(run --screenshot "${shot}" --at 0.5)
endif()
if(MODE MATCHES "^gles3")
  list(APPEND run --render-api gles3)
  set(api "render: OpenGL ES 3")
endif()
if(MODE STREQUAL "gles3_msaa")
  file(WRITE "${WORK}/msaa.json" [[{"render": {"msaa": 4}}]])
  list(APPEND run --settings "${WORK}/msaa.json")
elseif(MODE STREQUAL "quality")
  file(WRITE "${WORK}/quality.json" [[{"render": {"msaa": 4, "shadows": 2, "resolution_scale": 0.75}}]])
  list(APPEND run --settings "${WORK}/quality.json")
endif()
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" ${common} ${run}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
if(NOT log MATCHES "${api}")
  message(FATAL_ERROR "the log does not name the API as '${api}...':\n${log}")
endif()
# The UI's own program for plain fills builds under either API.
if(log MATCHES "ui: the program for plain fills")
  message(FATAL_ERROR "the UI's fill program did not build:\n${log}")
endif()
execute_process(
  COMMAND "${PROBE}" "${shot}"
          sky 640 10 141 171 206 40
          ground 150 650 118 162 76 40
          fire-button 1040 630 192 40 28 40
          panel 30 30 48 60 62 30
          road 560 600 73 75 80 30
          image-top 40 630 106 64 160 30
          image-bottom 40 690 64 160 80 30
          tree-shadow 780 340 40 64 36 25
          pond 900 262 98 145 152 30
          minimap-pond 1200 70 63 121 125 30
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pixels differ from what the scene should show:\n${out}${err}")
endif()
if(MODE STREQUAL "gles3_msaa")
  execute_process(
    COMMAND "${BLEND}" "${shot}" 480 400 540 710 118 162 76 73 75 80 8 100
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the road's edge is not smoothed:\n${out}${err}")
  endif()
endif()

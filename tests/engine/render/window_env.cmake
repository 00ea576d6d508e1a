# The environment of a game run in a window under Xvfb, shared by the windowed checks:
# a fresh WORK folder with its own profile, config and data, SDL's silent audio driver
# (no sound card on a test machine), Mesa's software GL, and SDL's D-Bus leak suppressed
# (see scripts/lsan.supp) also when ctest runs outside scripts/test.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/profile" "${WORK}/config" "${WORK}/data")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(ENV{SDL_AUDIODRIVER} "dummy")
set(ENV{LIBGL_ALWAYS_SOFTWARE} "1")
# The leak checker's thread suspension at exit crashes now and then on the software renderer's
# worker threads on a loaded two-core machine ("Tracer caught signal 11", no leak reported), so
# runs in a window check memory errors but not leaks; every headless test still checks leaks.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
endif()
if(NOT DEFINED ENV{LSAN_OPTIONS})
  get_filename_component(supp "${CMAKE_CURRENT_LIST_DIR}/../../../scripts/lsan.supp" ABSOLUTE)
  set(ENV{LSAN_OPTIONS} "suppressions=${supp}:print_suppressions=0")
endif()

# Compiler warnings for Emberwing's own code. Third-party headers come in as system headers (see
# where their include folders are added), so these flags never report what we cannot fix.
#
#   -Wall -Wextra         the usual set
#   -Wshadow              a local hiding a member or an outer name has been a real bug here before
#   -Wconversion          silent narrowing of sizes, floats and ints (with clang it also covers sign
#                         conversion; -Wno-sign-conversion keeps the two compilers reporting the same
#                         things: mixing size_t and int indices is idiomatic in this code and safe in
#                         every range the game uses)
#   -Wnon-virtual-dtor    components and systems are deleted through base pointers
#   -Woverloaded-virtual  a hook with the wrong signature hides the engine's instead of overriding it
#   -Wpedantic            keeps the code standard C++20 for both compilers
option(EMBERWING_WERROR "Treat warnings in Emberwing's own code as errors (CI turns this on)" OFF)

set(EMBERWING_WARNING_FLAGS
  -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)

# Under ThreadSanitizer GCC warns that the sanitizer cannot model atomic_thread_fence, which
# Boost.Asio's headers use: a limit of the sanitizer, not a fault in our code.
if(EMBERWING_TSAN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND EMBERWING_WARNING_FLAGS -Wno-tsan)
endif()

# Under AddressSanitizer with optimisation (CI's pass is -O1), GCC 12 warns "may be used
# uninitialized" inside libstdc++'s <regex> (the std::function member of a state its automaton
# moves) in every source that builds a std::regex: the sanitizer's instrumentation misleads the
# warning's flow analysis. It stays on in every other build, where it sees our code as compiled
# for players.
if(EMBERWING_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND EMBERWING_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

# In a unity build (CI configures with -DCMAKE_UNITY_BUILD=ON) each source is #included into a
# batch file, so GCC takes a class defined in a .cpp for one defined in a header and warns when it
# holds a type from that .cpp's anonymous namespace (-Wsubobject-linkage). The warning guards a
# header's class against differing between translation units; a source included exactly once in
# one batch cannot, so it is off in unity builds only.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND EMBERWING_WARNING_FLAGS -Wno-subobject-linkage)
endif()

# Gives one target the warning flags (and -Werror when EMBERWING_WERROR is on).
function(emberwing_warnings target)
  target_compile_options(${target} PRIVATE ${EMBERWING_WARNING_FLAGS} $<$<BOOL:${EMBERWING_WERROR}>:-Werror>)
endfunction()

# Gives every target that compiles code in `dir` and the folders below it the warning flags, so a
# new library or test executable gets them without anyone remembering to ask.
function(emberwing_warnings_everywhere dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      emberwing_warnings(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    emberwing_warnings_everywhere("${sub}")
  endforeach()
endfunction()

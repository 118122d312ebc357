# Sources are collected by folder so that new files need no edit here.
#  - spiro_logic: records, file formats, device protocol, analysis, equations. No Qt Widgets.
#  - spiro_gui:   what draws with Qt Gui and needs no widgets: the drawing surface, the report page replay and
#                 the page files. The windows and spirotool share it.
#  - spiro_ui:    window classes (the rest of the ui/ tree) and the application's window table (app/).
set(SPIRO_LOGIC_FOLDERS platform core calibration predicted device testing patients report workstation)

set(SPIRO_LOGIC_SOURCES)
foreach(folder IN LISTS SPIRO_LOGIC_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND SPIRO_LOGIC_SOURCES ${found})
endforeach()
# The calibration fit's matrix module and the workbench's expression module are libraries of their own.
list(FILTER SPIRO_LOGIC_SOURCES EXCLUDE REGEX "/calibration/(matrix|expression)_module/")
# Each file lies in the library of the code that uses it: the surface draws its texts through the glyph
# composer, so both are here. A static library is searched only for what the ones linked before it still
# lack, so a file of spiro_ui that spiro_gui needed would link only where something else happened to pull it in.
set(SPIRO_GUI_SOURCES ${PROJECT_SOURCE_DIR}/ui/platform/surface.cpp ${PROJECT_SOURCE_DIR}/ui/platform/glyph_composer.cpp
    ${PROJECT_SOURCE_DIR}/ui/report/page_replay.cpp ${PROJECT_SOURCE_DIR}/ui/report/page_files.cpp
    ${PROJECT_SOURCE_DIR}/ui/platform/mapped_picture.cpp)
file(GLOB_RECURSE SPIRO_UI_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/ui/*.cpp")
list(REMOVE_ITEM SPIRO_UI_SOURCES ${SPIRO_GUI_SOURCES})
# The About window's module is a library of its own (below).
list(FILTER SPIRO_UI_SOURCES EXCLUDE REGEX "/ui/report/about_module/")

add_library(spiro_logic STATIC ${SPIRO_LOGIC_SOURCES})
target_include_directories(spiro_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(spiro_logic PUBLIC SPIRO_VERSION_TEXT="${PROJECT_VERSION}")
# Where the installed read-only files are: the share folder relative to the installed programs' folder (so
# that a moved installed tree keeps working), and the source tree's data folder for programs run from the
# build folder. Only core/data_folder.cpp needs the paths; kept off the other files so that their
# compilations do not depend on where the tree lies.
file(RELATIVE_PATH spiro_relative_share_dir "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/spirometer")
target_link_libraries(spiro_logic PUBLIC fmt::fmt Qt6::Core
  PRIVATE PkgConfig::HIDAPI PkgConfig::JPEG PkgConfig::NETTLE spiro::ucl ${CMAKE_DL_LIBS})

# The program's modules, opened with dlopen when first needed rather than loaded at start-up: the About
# window's (ui/report/about_module.h: Qt Svg and Qt Network), the calibration fit's matrix inverse
# (calibration/matrix_module.h: ALGLIB) and the regression workbench's expression evaluator
# (calibration/expression_evaluator.h: muParser). They are installed in the program's private library
# folder and built into the same place relative to the build's app/ folder, so the program finds them from
# either by the same relative path; a program elsewhere in the build folder (the tests) finds them in the
# build's.
file(RELATIVE_PATH spiro_relative_module_dir "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/spirometer")
set(spiro_build_module_dir_joined "${PROJECT_BINARY_DIR}/app/${spiro_relative_module_dir}")
cmake_path(NORMAL_PATH spiro_build_module_dir_joined OUTPUT_VARIABLE spiro_build_module_dir)
function(spiro_add_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${spiro_build_module_dir}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A module may call the C library only through libstdc++ or another library; it names it all the same
  # (Debian's package checker requires it), and the linker drops a library it needs no symbol of unless told.
  target_link_options(${name} PRIVATE "LINKER:--no-as-needed")
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/spirometer)
endfunction()
# core/data_folder.cpp finds the share folder and the modules (installed_module_file) by these folders.
set_property(SOURCE "${PROJECT_SOURCE_DIR}/core/data_folder.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
  SPIRO_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  SPIRO_BUILD_DIR="${PROJECT_BINARY_DIR}"
  SPIRO_RELATIVE_SHARE_DIR="${spiro_relative_share_dir}"
  SPIRO_INSTALL_BIN_DIR="${CMAKE_INSTALL_FULL_BINDIR}"
  SPIRO_BUILD_MODULE_DIR="${spiro_build_module_dir}"
  SPIRO_RELATIVE_MODULE_DIR="${spiro_relative_module_dir}")

file(GLOB_RECURSE matrix_module_sources CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/calibration/matrix_module/*.cpp")
spiro_add_module(spiro_matrix ${matrix_module_sources})
# ALGLIB's headers have plain names (ap.h, linalg.h) that can clash with ours: only the module sees them.
target_include_directories(spiro_matrix PRIVATE ${ALGLIB_INCLUDE_DIRS})
target_link_libraries(spiro_matrix PRIVATE spiro::alglib)
file(GLOB_RECURSE expression_module_sources CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/calibration/expression_module/*.cpp")
spiro_add_module(spiro_expression ${expression_module_sources})
target_link_libraries(spiro_expression PRIVATE PkgConfig::MUPARSER)
# Whatever links the logic builds the modules first, so that the program, the tool and the tests find them.
add_dependencies(spiro_logic spiro_matrix spiro_expression)

file(GLOB_RECURSE app_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/*.cpp")
list(FILTER app_sources EXCLUDE REGEX "/app/main\\.cpp$")
add_library(spiro_gui STATIC ${SPIRO_GUI_SOURCES})
target_link_libraries(spiro_gui PUBLIC spiro_logic Qt6::Gui)
add_library(spiro_ui STATIC ${SPIRO_UI_SOURCES} ${app_sources})
set_target_properties(spiro_ui PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(spiro_ui PUBLIC spiro_gui spiro_logic Qt6::Widgets Qt6::PrintSupport)

# The About window's module: the only user of Qt Svg and Qt Network.
file(GLOB_RECURSE about_module_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/ui/report/about_module/*.cpp")
spiro_add_module(spiro_about ${about_module_sources})
target_link_libraries(spiro_about PRIVATE Qt6::Gui Qt6::Svg Qt6::Network)
# Whatever links the windows builds the module first, so that the program and the tests find it.
add_dependencies(spiro_ui spiro_about)
# Every window file parses the Qt Widgets headers (about a fifth of its compilation): precompiled once for the
# library. ccache caches such compilations only when told to accept them.
option(SPIRO_UI_PCH "Precompile the Qt headers of the window library" ON)
if(SPIRO_UI_PCH)
  target_precompile_headers(spiro_ui PRIVATE <QWidget> <QPainter> <QLabel> <QLineEdit> <QToolButton> <QTimer>
    <QImage> <QString> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QGroupBox> <QComboBox> <QCheckBox>
    <QPushButton> <QPlainTextEdit> <algorithm> <array> <filesystem> <functional> <memory> <optional> <string>
    <vector>)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET spiro_ui PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(spiro_ui PRIVATE -fpch-preprocess)
    endif()
  endif()
endif()

# Batches of the program's own files (CMake's unity build), for a first build that compiles each header
# once a batch rather than once a file: the run command (scripts/run-workstation.sh) sets it; a developer's
# build compiles each file on its own (one changed file, one compilation). Files with their own compile
# definitions (core/data_folder.cpp) are compiled alone by CMake itself. A file's file-local names
# (constants, helpers, row types) are distinct from those of the other files of its library, so that any
# batch compiles; a new file that clashes in the run build (a redefinition or an ambiguous name inside a
# Unity/unity_*.cxx) gets distinct names. The two files listed in spiro_own_compilation draw a page layout's
# names into their scope (`using namespace table_layout;`, `using namespace second_layout;`), and the two
# layouts share names, so they stay compilations of their own.
set(SPIRO_UNITY_BATCH 0 CACHE STRING
    "Compile the program's libraries in batches of this many files (0: one compilation a file)")
set(spiro_own_compilation report/parameter_table.cpp report/second_page.cpp)
list(TRANSFORM spiro_own_compilation PREPEND "${PROJECT_SOURCE_DIR}/")
if(spiro_own_compilation)
  set_source_files_properties(${spiro_own_compilation} TARGET_DIRECTORY spiro_logic spiro_gui spiro_ui
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
if(SPIRO_UNITY_BATCH GREATER 0)
  set_target_properties(spiro_logic spiro_gui spiro_ui PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${SPIRO_UNITY_BATCH})
  # The standard headers nearly every file of the logic includes through ours, precompiled once for the
  # batches (the window library has its own set above).
  target_precompile_headers(spiro_logic PRIVATE <algorithm> <array> <cmath> <cstdint> <filesystem>
    <functional> <map> <memory> <optional> <string> <string_view> <vector>)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET spiro_logic PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(spiro_logic PRIVATE -fpch-preprocess)
    endif()
  endif()
endif()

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
set(SPIRO_GUI_SOURCES ${PROJECT_SOURCE_DIR}/ui/platform/surface.cpp ${PROJECT_SOURCE_DIR}/ui/report/page_replay.cpp
    ${PROJECT_SOURCE_DIR}/ui/report/page_files.cpp)
file(GLOB_RECURSE SPIRO_UI_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/ui/*.cpp")
list(REMOVE_ITEM SPIRO_UI_SOURCES ${SPIRO_GUI_SOURCES})

add_library(spiro_logic STATIC ${SPIRO_LOGIC_SOURCES})
target_include_directories(spiro_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(spiro_logic PUBLIC SPIRO_VERSION_TEXT="${PROJECT_VERSION}")
# Where the installed read-only files are: the share folder relative to the installed programs' folder (so
# that a moved installed tree keeps working), and the source tree's data folder for programs run from the
# build folder. Only core/data_folder.cpp needs the paths; kept off the other files so that their
# compilations do not depend on where the tree lies.
file(RELATIVE_PATH spiro_relative_share_dir "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/spirometer")
set_property(SOURCE "${PROJECT_SOURCE_DIR}/core/data_folder.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
  SPIRO_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  SPIRO_BUILD_DIR="${PROJECT_BINARY_DIR}"
  SPIRO_RELATIVE_SHARE_DIR="${spiro_relative_share_dir}"
  SPIRO_INSTALL_BIN_DIR="${CMAKE_INSTALL_FULL_BINDIR}")
target_link_libraries(spiro_logic PUBLIC fmt::fmt Qt6::Core
  PRIVATE PkgConfig::HIDAPI PkgConfig::JPEG PkgConfig::MUPARSER PkgConfig::NETTLE spiro::ucl spiro::alglib)

file(GLOB_RECURSE alglib_users CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/*_alglib.cpp")
if(alglib_users)
  set_property(SOURCE ${alglib_users} TARGET_DIRECTORY spiro_logic
               APPEND PROPERTY INCLUDE_DIRECTORIES ${ALGLIB_INCLUDE_DIRS})
endif()

file(GLOB_RECURSE app_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/*.cpp")
list(FILTER app_sources EXCLUDE REGEX "/app/main\\.cpp$")
add_library(spiro_gui STATIC ${SPIRO_GUI_SOURCES})
target_link_libraries(spiro_gui PUBLIC spiro_logic Qt6::Gui)
add_library(spiro_ui STATIC ${SPIRO_UI_SOURCES} ${app_sources})
set_target_properties(spiro_ui PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(spiro_ui PUBLIC spiro_gui spiro_logic Qt6::Widgets Qt6::PrintSupport Qt6::Svg Qt6::Network)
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

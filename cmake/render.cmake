# Dear ImGui for the debug overlay: the library of libimgui-dev, and its SDL2 and SDL_Renderer
# backends compiled from the sources that the package ships in its examples folder.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_path(IMGUI_BACKEND_SOURCES imgui_impl_sdlrenderer.cpp
          PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH REQUIRED)
find_path(IMGUI_BACKEND_HEADERS imgui_impl_sdlrenderer.h PATH_SUFFIXES imgui/backends REQUIRED)
set(IMGUI_BACKENDS ${IMGUI_BACKEND_SOURCES}/imgui_impl_sdl.cpp ${IMGUI_BACKEND_SOURCES}/imgui_impl_sdlrenderer.cpp)
# Their code is theirs: no warnings of ours on it.
set_source_files_properties(${IMGUI_BACKENDS} PROPERTIES COMPILE_OPTIONS "-w")
target_sources(woolvale_engine PRIVATE ${IMGUI_BACKENDS})
target_include_directories(woolvale_engine PUBLIC ${IMGUI_BACKEND_HEADERS})
target_link_libraries(woolvale_engine PUBLIC PkgConfig::IMGUI)

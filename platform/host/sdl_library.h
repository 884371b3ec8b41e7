#pragma once
// SDL2, opened when a window is asked for: a headless run maps none of its libraries. Each
// function of the table is the SDL function of its name: Sdl().Init is SDL_Init.
#include <SDL.h>

#include <string>

// SDL2's library, the same name for every release of SDL2.
inline constexpr const char* Sdl_file = "libSDL2-2.0.so.0";

#define TALON_SDL_FUNCTIONS(X)                                                                  \
  X(Init) X(InitSubSystem) X(Quit) X(GetError) X(SetHint) X(GetCurrentVideoDriver)              \
  X(CreateWindow) X(DestroyWindow) X(RaiseWindow)                            \
  X(CreateRenderer) X(DestroyRenderer) X(RenderSetLogicalSize) X(SetRenderDrawColor)           \
  X(RenderClear) X(RenderCopy) X(RenderPresent)                                                 \
  X(CreateTexture) X(DestroyTexture) X(UpdateTexture)                                           \
  X(PollEvent) X(WaitEventTimeout) X(SetRelativeMouseMode)                                      \
  X(GetNumAudioDevices) X(OpenAudioDevice) X(PauseAudioDevice) X(CloseAudioDevice)              \
  X(NumJoysticks) X(IsGameController) X(GameControllerOpen) X(GameControllerClose)              \
  X(GameControllerGetJoystick) X(GameControllerGetAxis) X(GameControllerGetButton)              \
  X(JoystickInstanceID)

struct Sdl_library {
#define TALON_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
  TALON_SDL_FUNCTIONS(TALON_SDL_MEMBER)
#undef TALON_SDL_MEMBER
};

// Opens SDL2 the first time it is called; false, with `error` saying why, when the library or
// one of its functions cannot be found.
bool Open_sdl(std::string& error);

// The functions, once Open_sdl has succeeded.
const Sdl_library& Sdl();

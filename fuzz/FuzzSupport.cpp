/*
 * Gives the fuzz targets a temporary folder for their input files and pictures, and ends the
 * process when a check fails. WriteFile and WritePicture both ask Folder() for the place, so
 * whichever is called first creates it, and both report their own failures through Require.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/assets/Texture.h"

namespace fuzz {

const std::string& Folder() {
    // Never destroyed: the handler that removes the folder runs after the
    // static objects are gone.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "xuezhan-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern itself, so from here on the string
        // holds the real folder name.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

std::string WriteFile(std::string_view name, std::string_view bytes) {
    const std::string path = (std::filesystem::path(Folder()) / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "cannot write the target's input file");
    return path;
}

void WritePicture(std::string_view name, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    Require(surface != nullptr, "cannot make a picture");
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    const std::string path = (std::filesystem::path(Folder()) / name).string();
    Require(IMG_SavePNG(surface, path.c_str()) == 0, "cannot write a picture");
    SDL_FreeSurface(surface);
}

void ForgetPictures() {
    // With 8 pictures cached nothing happens; from the ninth on, the unused ones are dropped.
    if (engine::TextureCache::Instance().Count() > 8) engine::TextureCache::Instance().RemoveUnusedTextures();
}

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target: broken promise: %s\n", what);
    // abort runs no atexit handlers, so after a broken promise the folder and its files stay on
    // disk.
    std::abort();
}

}  // namespace fuzz

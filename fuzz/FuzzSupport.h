// What the fuzz targets share: a folder of their own for the files a reader
// wants to find on disk, and the check that ends a run on a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder under the system's temporary folder, made on first use and
// removed when the process ends.
const std::string& Folder();
// Writes the bytes to Folder()/name (replacing it); answers the full path.
std::string WriteFile(std::string_view name, std::string_view bytes);
// A picture of the size, PNG, as Folder()/name (for readers that need one).
void WritePicture(std::string_view name, int width, int height);

// The texture cache keeps every picture by the spelling of its path
// ("page.png", "./page.png", ...); a long run would fill the memory with
// copies. Drops the ones nothing holds once there are more than a few.
void ForgetPictures();

// Stops the run with a message when a promise of the code under test is
// broken (libFuzzer keeps the input as a crash).
void Require(bool ok, const char* what);

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

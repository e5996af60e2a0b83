// Sounds of the game: the Mandarin voices of the man and the woman (tile
// names with their spoken variants, claims and wins), the two music loops and
// the five effects. Voices come from espeak-ng, levelled by sox; music and
// effects are synthesised here. lame encodes every file with fixed settings
// and no tag, so the same inputs give the same bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

using Job = std::function<void()>;

// The jobs that write every sound below outDir ("sound/..."); independent of
// each other, so they may run in parallel.
std::vector<Job> SoundJobs(const std::string& outDir);

// Runs a program with arguments (no shell); throws when it fails.
void Run(const std::vector<std::string>& argv);

}  // namespace assetgen

// The picture families of the game, each added to the sheets or written as
// files by one function. The sizes of the tile frames follow from the table
// layout at the 1138 x 640 design resolution (see Tiles.cpp).
#pragma once

#include "tools/assetgen/Output.h"

#include <string>

namespace assetgen {

// Level names shown on the level map and the table, by level number 1 to 15.
const char* LevelName(int level);
void SetLevelName(int level, const std::string& name);
// Takes the level names from the campaign data file ("guanka.xml"), read by
// position as the game reads it; levels it does not define keep their names.
void ReadLevelNames(const std::string& guankaXml);

// Every tile frame: faces of the styles sz_, x_, sfx_, szx_, yx_, zx_ for
// codes 1 to 27 and the backs bh, bs, bsx, bxx, by, bz.
void AddTiles(Sheet& sheet);

// Table furniture: action bar, marks, timer and pointers, table buttons,
// information background, achievement popup.
void AddTableFrames(Sheet& sheet);
// Buttons and labels shared by the menus, dialogs and the rule options.
void AddDialogButtons(Sheet& sheet);
void AddSettingsFrames(Sheet& sheet);
void AddMainMenuFrames(Sheet& sheet);
void AddPauseFrames(Sheet& sheet);
void AddReplayFrames(Sheet& sheet);
void AddLevelMapFrames(Sheet& sheet);

// Characters: avatars ico_1..12 (and small ico_s1..12), portraits show_1..12.
void AddAvatars(Sheet& sheet);
void AddSmallAvatars(Sheet& sheet);
void AddPortraits(Sheet& sheet);
// Emoticons e1..e80.
void AddEmoticons(Sheet& sheet);

// Whole-screen pictures and single files (backgrounds, frames, shop items).
void WriteScreens(const std::string& outDir);
// "Image/Menu_new/number.fnt" with its picture.
void WriteNumberFont(const std::string& outDir);

// Review pictures: every frame of the given sheets, and a table laid out with
// the real tile frames by the layout rules.
void WriteContactSheet(const std::string& outDir, const std::vector<const Sheet*>& sheets);
void WriteTablePreview(const std::string& outDir, const Sheet& table, const Sheet& chat);
// The main menu, the settings dialog, the level map and the achievement list
// as their screens place the frames (written after the picture files).
void WriteScreenPreviews(const std::string& outDir, const Sheet& menu, const Sheet& levels);

}  // namespace assetgen

namespace assetgen {
// Pictures that the preview also composes.
Surface TableBackground();
Surface MainMenuBackground();
// A standing tile of the human's hand at any size (decoration of title screens).
Surface TilePicture(int code, int width, int height);
Surface LevelNamePicture(int level);
}  // namespace assetgen

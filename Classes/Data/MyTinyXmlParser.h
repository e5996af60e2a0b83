// The reader of the game's XML data files.
//
// Reads "guanka.xml" (the campaign levels), "cj.xml" (the achievements) and
// "help.xml" (the two help pages) through the engine's file lookup and
// TinyXML, walking elements by position and using their texts. Levels and
// achievements fill two fixed tables that are loaded on first use and kept;
// the level count and the help pages are read on every call. Faulty files
// never crash the reader: a file that is not UTF-8 text or nests elements
// too deep never reaches TinyXML (engine/assets/XmlCheck); a missing file,
// element or text ends the entries (or gives an empty text) with one log line
// naming the file and the element; texts longer than their field are cut at
// a whole UTF-8 character; entries beyond the table's slots are left out;
// doubtful numbers (not whole, out of their field's range, negative hand,
// fan or top-hand targets) are read as atoi reads them and logged. Called by CommonFunction,
// the level and achievement screens, the help screen and xuezhan-cli data.
#pragma once

#include <string>

#include "Classes/Data/DataTypes.h"

class TiXmlElement;

class MyTinyXmlParser {
public:
    static constexpr const char* kGuanKaFile = "guanka.xml";
    static constexpr const char* kChengJiuFile = "cj.xml";
    static constexpr const char* kHelpFile = "help.xml";

    // The number in the first child of guanka.xml's root; 0 when unreadable.
    static int GetGuanKaCount();
    // The table of MAX_GUANKA levels; the first slot whose bValid is 0 ends it.
    static GUAN_KA* GetGuanKa();
    // Fills one condition of table[index] from the element's four children:
    // kind 1 one star, 2 two stars, 3 three stars (which: 1 or 2). A null
    // element does nothing; answers false (with a log line) when a child or
    // its text is missing.
    static bool loadCondition(TiXmlElement* element, GUAN_KA* table, int index, int kind, int which);
    // The table of MAX_CHENGJIU achievements; the first slot whose bValid is 0 ends it.
    static CHENGJIU* GetChengJiu();
    // Help page 1 for flag 1, page 0 for anything else; white space kept.
    static std::string GetHelp(int page);

    // Forgets both tables, so the next call reads the files again (tools and
    // tests that change the asset folder).
    static void ClearCache();
};

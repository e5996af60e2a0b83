// The literal searches over one counted suit list (count byte, then ascending
// tile codes of one suit), as the rules define them: the decomposition into
// sets (pung first, then pair, then sequence), into pungs and one pair, into
// pairs, into sets of terminals, and the walk that counts roots.
//
// They are the reference of the rules engine: its per-suit tables
// (SuitShapes.h) are generated from these functions at build time and tested
// against them on every suit count vector, and records the tables cannot
// describe are answered by them. They need nothing but the list, never change
// it, and allocate nothing.
#pragma once

#include <cstdint>

namespace suit_search {

// 0 (no decomposition), 1 (sets only) or 2 (sets and exactly one pair, put in
// *pair); at most the first 14 tiles are read.
int Normal32(const std::uint8_t* list, std::uint8_t* pair);
// Pungs and at most one pair, with the same results.
int PengPeng(const std::uint8_t* list, std::uint8_t* pair);
// 1 when the list is made of pairs (four of a kind counts as two).
int Dui(const std::uint8_t* list);
// 1 when the list splits into sets with a terminal in each: pungs of rank 1
// or 9, sequences from rank 1 or 7, and (with 3k + 2 tiles) a pair of rank 1 or 9.
int YaoJiu(const std::uint8_t* list);
// Four of a kind counted by the root walk over the list.
int Roots(const std::uint8_t* list);

}  // namespace suit_search

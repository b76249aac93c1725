#pragma once

#include <QtGlobal>

// What a content file may ask for. Each limit is about ten times the largest need of the large
// sample pack (osmira-contentgen --large, the real content's scale), measured over all its
// files; a file that asks for more is treated as a file that cannot be read.
namespace ContentLimits {

// Bytes of any XML file (artworks included). Largest: 571 KB, a quiz file.
inline constexpr qint64 MAX_XML_BYTES = 8 * 1024 * 1024;
// Elements of any XML file. Largest: 12,328, a quiz file.
inline constexpr int MAX_XML_ELEMENTS = 100'000;
// Element nesting of any XML file. Deepest: 5, the catalogue.
inline constexpr int MAX_XML_DEPTH = 64;
// Attributes of one element of any XML file. Most: 10, in a rotation's frame list. A stream reader
// checks an element's attributes against each other, so thousands of them take minutes.
inline constexpr int MAX_XML_ATTRIBUTES = 100;
// Hotspots of one image, in its data file or its artwork. Most: 24.
inline constexpr int MAX_HOTSPOTS = 250;
// Rows of one self-review set. Most: 75.
inline constexpr int MAX_SET_ROWS = 750;
// Entries of the rotation list. Most: 105.
inline constexpr int MAX_ROTATIONS = 1'000;
// Frames of one rotation description. Most: 162.
inline constexpr int MAX_ROTATION_FRAMES = 1'600;
// Modules of the catalogue. Most: 5.
inline constexpr int MAX_MODULES = 50;
// Choices of one quiz or animation quiz question. Most: 4.
inline constexpr int MAX_CHOICES = 40;
// Headings, column breaks, prompts and regions of the animation index. Most: 8.
inline constexpr int MAX_INDEX_ENTRIES = 80;
// Muscles of one region of the animation index. Most: 5.
inline constexpr int MAX_REGION_MUSCLES = 50;
// Characters of one text: a caption, a magnification, a structure's label, a catalogue title,
// prompt or footnote, a question, a choice or an accepted answer, an animation index entry.
// Longest: 91, a quiz question.
inline constexpr int MAX_TEXT_LENGTH = 1'000;

} // namespace ContentLimits

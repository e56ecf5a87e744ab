// One machine as its format file describes it; read-only once the file is read.
// docs/formats/postform.md tells what each setting means.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "post/console/texts.h"
#include "post/format/references.h"
#include "post/format/rotary.h"

namespace quintor::post {

inline constexpr double unbounded = 1e35;

// How the number behind one address letter is written.
struct LetterFormat {
    bool Plus = false;
    bool Minus = false;
    bool Defined = false;
    bool Forced = false;  // an unchanged word still prints its letter
    bool Modal = false;
    bool LeadingZeros = false;
    bool TrailingZeros = false;
    bool DecimalPoint = false;
    bool Comma = false;
    bool Incremental = false;
    bool IncSign = false;
    bool Reversed = false;
    int Spaces = 0;
    int Column = 0;
    int Before = 0;
    int Decimals = 0;
    letter OutChar = no_letter;
    letter IncFrom = no_letter;
    double Mult = 1;
    double AddValue = 0;
    double LimitLow = -99999.999;
    double LimitHigh = unbounded;
};

struct SeqWord {
    letter address = no_letter;
    double value = 0;
    bool hard = true;  // else the value is the index of a reference

    bool refers_to(int index) const { return !hard && value == index; }
};

namespace seq {

// clang-format off
enum number : int {
    none, RAPIDCODE, INFEED, OUTFEED, CANCEL, GROOVE,
    LINECODE = 7, STARTCODE, FIRSTTOOLCHANGE, TOOLCHANGE, ENDCODE, EXACTSTOP,
    DRILL, LTAP, PECK, TAP, REAM, BORE, BACK,
    CUSTOM1 = 21, CUSTOM2, CUSTOM3, ROUGH, FINISH, CANTHREAD, AUTOTHREAD,
    INDEX, UNWIND, CCWCODE, CWCODE, SUBSTART, SUBEND, SUBCALL,
    count
};
// clang-format on

constexpr bool is_cycle(int sequence) { return sequence >= DRILL && sequence <= AUTOTHREAD; }

}  // namespace seq

// seq::none for a name that no sequence has.
int SequenceNumber(std::string_view name);
std::string_view sequence_name(int sequence);

struct sequence {
    std::vector<std::vector<SeqWord>> SeqBody;
    int SeqSetup = 0;        // of a cycle: the lines that start it
    bool SeqCancel = false;  // of a cycle: the control holds it until CANCEL

    int SeqCount() const { return static_cast<int>(SeqBody.size()); }
};

struct run_time_question {
    std::string prompt;  // empty when it is not asked
    std::string default_answer;
};

struct replacement {
    std::string ReplaceFrom;
    std::string ReplaceWith;
};

struct sequence_numbering {
    letter SeqLetter = no_letter;
    int SeqEvery = 0;  // 0 for no numbers
    int SeqIncrement = 0;
    int SeqStart = 0;
    std::int64_t SeqCurrent = 10;
    int SeqCounter = 0;  // lines since the last number
};

// There is only one, so its members are grouped by subject and not by size.
struct machine {  // NOLINT(clang-analyzer-optin.performance.Padding)
    std::string MachineName;

    // Words and blocks
    std::array<LetterFormat, index_count> formats;
    std::vector<letter> Order;
    int LineSpaces = 0;  // the length of a line of fixed columns; 0 for free format
    std::string WordSeparator = " ";
    std::string EobText;
    letter Dummy = no_letter;
    letter CommentStart = no_letter, CommentEnd = no_letter;
    letter EachLetter = no_letter;
    double EachValue = 0;
    bool EachHard = false;
    std::vector<int> ModalG;
    std::vector<replacement> replacements;
    letter PreSwapLetter = no_letter, SwapLetter = no_letter, PostSwapLetter = no_letter;
    int PreSwapVal = 0, SwapVal = 0, PostSwapVal = 0;
    sequence_numbering numbering;  // as it starts
    int SeqNumber4 = 0, SeqNumber5 = 0;
    bool LastNumbered = true;
    double Tolerance = 0.0001;

    // Axes
    letter HCode = no_letter, VCode = no_letter, DCode = no_letter, DRapidCode = no_letter;
    letter HCode2 = no_letter, VCode2 = no_letter, DCode2 = no_letter;
    bool SecondSetEnabled = false;
    bool ByDiam = false;
    bool RevTurret2 = false;
    bool IncrementalAxes = false;  // as it starts
    letter IncAbsLetter = no_letter;
    double IncCode = 0, AbsCode = 0;
    letter RotaryLetter = no_letter;
    rotary_setup rotary;

    // Straight moves
    letter RapidCode = no_letter, RapidCode2 = no_letter;
    double RapidVal = 0, RapidVal2 = 0;
    letter FeedMoveLetter = no_letter;
    int FeedMoveVal = 0;
    letter FRateLetter = no_letter;

    // Arcs
    letter CwCode = no_letter, ccwCode = no_letter, Circle2Letter = no_letter;
    int CwVal = 0, ccwVal = 0, Circle2Val = 0;
    letter CircDirLetter = no_letter;
    int CircDirValue1 = 0, CircDirValue2 = 0;
    std::array<letter, 3> CtrCodes{};
    bool CtrIncremental = false;
    bool ByQuadrants = false;
    double MinRad = 0.001, MaxRad = unbounded, ArcTolerance = 0;

    // Cutter compensation
    int DcompLeft = 0, DcompRight = 0, DcompOff = 0;
    std::array<letter, 2> CDCCodes{};
    bool CdcGiven = false;
    bool Agie = false;

    // Tools
    std::array<int, 5> Coolant{};  // by the toolpath's coolant number
    int SpindleCw = 0, SpindleCcw = 0, SpindleOff = 0;
    double FeedTypeIpr = 0, FeedTypeIpm = 0, SpeedTypeRpm = 0, SpeedTypeCss = 0;
    int IncrementalTools = 0;

    // Sequences and cycles
    std::array<sequence, seq::count> sequences;
    bool NoPeck = false;
    bool ZRestart = true;
    bool HomeUsed = false;
    letter DrillClearLetter = no_letter;
    letter ThreadLetter = no_letter;
    int ThreadVal = 0;

    // The start of a run
    std::bitset<index_count> AskAtRun;
    std::array<run_time_question, ref::VAL10 - ref::VAL1 + 1> AskQuestion;
    bool AskPeckClear = false;
    bool current_directory_only = false;  // DRIVE: the toolpath's name loses its directory

    bool has(int number) const { return !sequences[number].SeqBody.empty(); }
    bool fixed_columns() const { return LineSpaces > 0; }
};

}  // namespace quintor::post

/*
 * Keeps two bars as the last lines of a terminal, or writes plain lines elsewhere. The calls for
 * file, step and progress store their value and, in the bar style, redraw from those fields. A
 * line that has to stay above the bars goes through Print, which takes them away, writes it and
 * draws them again below. Begin comes first, since it sets the file count that the prefix and the
 * whole-run bar use.
 */
#include "tools/kesto-pack/ProgressDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kesto::pack {

namespace {

constexpr int BAR_WIDTH = 30;
constexpr std::size_t NAME_WIDTH = 28;
constexpr const char* CLEAR_LINE = "\r\x1b[K";
constexpr const char* LINE_UP = "\x1b[1A";

std::string Bar(double fraction) {
    // Rounds to the nearest cell, while Percent cuts down: 0.995 fills all 30 cells but reads 99%.
    const int filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * BAR_WIDTH));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '-') + "]";
}

std::string Percent(double fraction) {
    std::ostringstream text;
    text.width(4);
    text << static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100) << "%";
    return text.str();
}

std::string Fitted(const std::string& name) {
    if (name.size() <= NAME_WIDTH) return name + std::string(NAME_WIDTH - name.size(), ' ');
    return name.substr(0, NAME_WIDTH - 3) + "...";
}

}  // namespace

ProgressDisplay::Style ProgressDisplay::StyleFor(int fileDescriptor) {
    return isatty(fileDescriptor) ? Style::Bars : Style::Lines;
}

ProgressDisplay::ProgressDisplay(std::ostream& out, std::ostream& errors, Style style)
    : out(out), errors(errors), style(style) {}

ProgressDisplay::~ProgressDisplay() { ClearBars(); }

void ProgressDisplay::Begin(int count) {
    fileCount = count;
    Print(out, "packing " + std::to_string(count) + (count == 1 ? " file" : " files"));
}

void ProgressDisplay::StartFile(int index, const std::string& name) {
    fileIndex = index;
    fileName = name;
    step.clear();
    fileFraction = 0;
    // No real percentage is -1, so the first FileProgress of a file redraws even at 0.
    shownPercent = -1;
    if (style == Style::Bars) DrawBars();
}

void ProgressDisplay::Step(const std::string& what) {
    step = what;
    if (style == Style::Lines) {
        Print(out, Prefix() + what);
    } else {
        DrawBars();
    }
}

void ProgressDisplay::FileProgress(double fraction) {
    fileFraction = std::clamp(fraction, 0.0, 1.0);
    const int percent = static_cast<int>(fileFraction * 100);
    // Redrawing only when the figure changes keeps a long transcode from flooding the terminal.
    if (style == Style::Bars && percent != shownPercent) {
        shownPercent = percent;
        DrawBars();
    }
}

void ProgressDisplay::FinishFile(const std::string& summary) { Print(out, Prefix() + summary); }

void ProgressDisplay::Problem(const std::string& text) { Print(errors, text); }

void ProgressDisplay::End(const std::string& summary) {
    ClearBars();
    out << summary << "\n" << std::flush;
}

std::string ProgressDisplay::Prefix() const {
    return "[" + std::to_string(fileIndex + 1) + "/" + std::to_string(fileCount) + "] " + fileName + ": ";
}

void ProgressDisplay::Print(std::ostream& stream, const std::string& line) {
    ClearBars();
    // Both streams may end on one terminal, so what `out` holds has to get there before a line on
    // `errors`.
    out << std::flush;
    stream << line << "\n" << std::flush;
    if (style == Style::Bars && fileCount > 0 && !fileName.empty()) DrawBars();
}

void ProgressDisplay::DrawBars() {
    ClearBars();
    // With the second of 4 files half done: (1 + 0.5) / 4 = 0.375, shown as 11 cells and 37%.
    const double overall = fileCount > 0 ? (fileIndex + fileFraction) / fileCount : 0;
    out << Fitted(fileName) << " " << Bar(fileFraction) << Percent(fileFraction) << "  " << step << "\n"
        << Fitted("all " + std::to_string(fileCount) + " files") << " " << Bar(overall) << Percent(overall)
        << std::flush;
    barsShown = true;
}

void ProgressDisplay::ClearBars() {
    if (!barsShown) return;
    // DrawBars leaves the cursor at the end of the second bar, without a newline, so this wipes
    // that line, goes up one and wipes the first.
    out << CLEAR_LINE << LINE_UP << CLEAR_LINE << std::flush;
    barsShown = false;
}

}  // namespace kesto::pack

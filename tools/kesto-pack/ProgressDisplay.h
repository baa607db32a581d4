#pragma once

#include <ostream>
#include <string>

namespace kesto::pack {

// Tells the operator how packing goes. On a terminal two bars at the bottom, one for the file
// and one for the whole run, redrawn in place; anywhere else (a log, a pipe) plain lines, one
// per step, that read well in a file. Problems go to the error stream in both styles.
class ProgressDisplay {
public:
    enum class Style { Bars, Lines };

    // Bars when the file descriptor is a terminal, else lines.
    static Style StyleFor(int fileDescriptor);

    ProgressDisplay(std::ostream& out, std::ostream& errors, Style style);
    ~ProgressDisplay();

    void Begin(int fileCount);
    // `index` counts from 0.
    void StartFile(int index, const std::string& name);
    void Step(const std::string& what);
    // The share of the current file done, 0 to 1.
    void FileProgress(double fraction);
    void FinishFile(const std::string& summary);
    void Problem(const std::string& text);
    // A closing line; the bars are gone after it.
    void End(const std::string& summary);

private:
    void Print(std::ostream& stream, const std::string& line);
    void DrawBars();
    void ClearBars();
    std::string Prefix() const;

    std::ostream& out;
    std::ostream& errors;
    Style style;
    int fileCount = 0;
    int fileIndex = 0;
    std::string fileName;
    std::string step;
    double fileFraction = 0;
    int shownPercent = -1;
    bool barsShown = false;
};

}  // namespace kesto::pack

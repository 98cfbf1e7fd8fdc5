// zoo2d3-cli survey: the D Work test for every cell of the table of masks.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "cli/Commands.h"
#include "cli/Parse.h"
#include "cli/Survey.h"
#include "view/MaskTable.h"
#include "windows/Headless.h"

#ifdef ZOO_SURVEY_PNG
#include <QGuiApplication>

#include "qt/QtCanvas.h"
#endif

namespace cli {

namespace {

std::string v0(const std::string& path) { return "'" + path + "'"; }

int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli survey: %s\n", message.c_str());
    return 2;
}

bool parseCell(const std::string& text, SurveyCell& cell) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return false;
    long long l = 0, r = 0;
    if (!parseIntIn(text.substr(0, slash), 0, 63, l) || !parseIntIn(text.substr(slash + 1), 0, 63, r)) return false;
    if (!view::MaskTable::valid(static_cast<int>(l), static_cast<int>(r))) return false;
    cell.left = static_cast<int>(l);
    cell.right = static_cast<int>(r);
    return true;
}

bool writePng(const std::string& path, const std::vector<SurveyResult>& results) {
#ifdef ZOO_SURVEY_PNG
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "zoo2d3-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    qt::QtCanvas canvas(view::kTablePictureWidth, view::kTablePictureHeight, ui::kWhite);
    const view::MaskTable table = computedTable(results);
    const view::MaskMarks marks = view::newValues(table);
    view::drawMaskTable(canvas, table, &marks);
    // A cell that has not settled gets an orange corner.
    canvas.brushStyle = ui::BrushStyle::Solid;
    canvas.brushColor = ui::rgb(255, 140, 0);
    for (const SurveyResult& r : results)
        if (r.settling && !r.settled) {
            const view::PixelRect c = view::tableCellRect(r.cell.left, r.cell.right);
            canvas.fillRect(c.x2 - 9, c.y1 + 2, c.x2 - 2, c.y1 + 9);
        }
    return canvas.savePng(path);
#else
    (void)path;
    (void)results;
    return false;
#endif
}

}  // namespace

int surveyCommand(const std::vector<std::string>& args) {
    long long trials = 20000;
    long long jobs = static_cast<long long>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<SurveyCell> cells;
    bool cellsGiven = false;
    long long shardK = 1, shardN = 1;
    std::string jsonlPath, pngPath;
    std::vector<std::string> fromFiles;
    SurveyMode mode;
    bool trialsGiven = false, maxGiven = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--until-settled" || a == "--rule-distance-6") {
            (a == "--until-settled" ? mode.untilSettled : mode.ruleDistance6) = true;
            continue;
        }
        if (a == "--from") {
            while (k + 1 < args.size() && args[k + 1].rfind("--", 0) != 0) fromFiles.push_back(args[++k]);
            if (fromFiles.empty()) return fail("--from needs at least one file");
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        if (k + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++k];
        if (a == "--trials" || a == "--jobs" || a == "--max-trials") {
            long long n = 0;
            const long long most = a == "--jobs" ? 4096 : 1'000'000'000'000LL;
            if (!parseIntIn(v, 1, most, n))
                return fail(a + " needs a whole number from 1 to " + std::to_string(most) + ", not '" + v + "'");
            (a == "--jobs" ? jobs : trials) = n;
            (a == "--trials" ? trialsGiven : maxGiven) |= a != "--jobs";
        } else if (a == "--cells") {
            cellsGiven = true;
            std::stringstream ss(v);
            std::string item;
            while (std::getline(ss, item, ',')) {
                SurveyCell c;
                if (!parseCell(item, c))
                    return fail("'" + item + "' is not a cell LEFT/RIGHT of odd codes 1..39 with LEFT >= RIGHT");
                cells.push_back(c);
            }
        } else if (a == "--shard") {
            const auto slash = v.find('/');
            if (slash == std::string::npos || !parseIntIn(v.substr(0, slash), 1, INT_MAX, shardK) ||
                !parseIntIn(v.substr(slash + 1), 1, INT_MAX, shardN) || shardK > shardN)
                return fail("--shard needs K/N with 1 <= K <= N, not '" + v + "'");
        } else if (a == "--jsonl" || a == "--png") {
            if (v.empty()) return fail(a + " needs a file name");
            if (a == "--png" && (v.size() < 4 || v.substr(v.size() - 4) != ".png"))
                return fail("--png writes PNG pictures: give a file name ending in .png, not '" + v + "'");
            (a == "--jsonl" ? jsonlPath : pngPath) = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (mode.untilSettled && trialsGiven) return fail("--until-settled plays up to --max-trials, not --trials");
    if (maxGiven && !mode.untilSettled) return fail("--max-trials goes with --until-settled");
    if (mode.untilSettled && !maxGiven) trials = 1000000;
    if (!jsonlPath.empty() && jsonlPath == pngPath) return fail("--jsonl and --png name the same file " + v0(jsonlPath));
#ifndef ZOO_SURVEY_PNG
    if (!pngPath.empty()) return fail("--png is not available in this build (built without Qt)");
#endif

    std::vector<SurveyResult> results;
    if (!fromFiles.empty()) {
        for (const auto& path : fromFiles) {
            std::string error;
            if (!readJsonLines(path, results, error)) return fail(error);
        }
        std::sort(results.begin(), results.end(), [](const SurveyResult& a, const SurveyResult& b) {
            return std::pair(a.cell.right, a.cell.left) < std::pair(b.cell.right, b.cell.left);
        });
    } else {
        if (!cellsGiven) cells = allCells();
        cells = shard(cells, static_cast<int>(shardK), static_cast<int>(shardN));
        const bool tty = isatty(2);
        const auto started = std::chrono::steady_clock::now();
        SurveyProgress progress = [&](int done, int total) {
            if (!tty) return;
            const int width = 40;
            const int filled = total ? done * width / total : width;
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "\r[%s%s] %d/%d cells  %.0f s", std::string(filled, '#').c_str(),
                         std::string(width - filled, '.').c_str(), done, total, secs);
            std::fflush(stderr);
        };
        results = runSurvey(cells, trials, static_cast<int>(jobs), progress, mode);
        if (tty) std::fprintf(stderr, "\n");
    }

    if (!jsonlPath.empty()) {
        std::ofstream out(jsonlPath);
        if (!out) return fail("cannot write " + jsonlPath);
        for (const auto& r : results) out << toJsonLine(r) << '\n';
        out.close();  // a full disk shows here at the latest
        if (!out) return fail("writing " + jsonlPath + " failed: the results are not saved there");
    }
    std::fputs(markdownTable(results).c_str(), stdout);
    std::printf("\n%s\n", summaryLine(results).c_str());
    if (!pngPath.empty() && !writePng(pngPath, results)) return fail("cannot write " + pngPath);
    return 0;
}

}  // namespace cli

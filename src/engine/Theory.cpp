#include "engine/Theory.h"

#include "engine/Ring.h"

namespace engine {

using model::Model;

int theoryDepth(const Model& m) {
    int k = m.predictionDepth;
    if (k < 0) k = 0;
    if (k > model::kHistoryRows - 1) k = model::kHistoryRows - 1;
    return k;
}

namespace {
inline int usedLength(const Model& m) {
    return m.ringLength < 0 ? 0 : (m.ringLength > model::kCells ? model::kCells : m.ringLength);
}
}  // namespace

void buildPhaseMatrix(Model& m) {
    const int rows = theoryDepth(m) + 1;
    const int len = usedLength(m);
    if (rows > m.historyRowsUsed) m.historyRowsUsed = rows;  // the step matrices change below
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < len; ++i) m.phaseMatrix[r][i] = -99;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < len; ++i) {
            m.historyCStep[r][i] -= 1;
            m.dualHistoryCStep[r][i] -= 1;
        }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < len; ++i) {
            m.historyCStep[r][i] %= 3;
            m.dualHistoryCStep[r][i] %= 3;
        }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < len; ++i) {
            if (m.historyC[r][i]) m.phaseMatrix[r][i] = static_cast<std::int16_t>(m.historyCStep[r][i]);
            if (m.dualHistoryC[r][i]) m.phaseMatrix[r][i] = static_cast<std::int16_t>(m.dualHistoryCStep[r][i] + 3);
        }
}

std::vector<std::string> phaseListing(const Model& m) {
    const int rows = theoryDepth(m) + 1;
    const int len = usedLength(m);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::string s = r < 10 ? "  " : "";
        s += std::to_string(r);
        s += '|';
        for (int i = 0; i < len; ++i) {
            s += std::to_string(m.phaseMatrix[r][i]);
            s += ' ';
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

std::size_t tableSize(int points) {
    std::size_t size = 1;
    for (int n = 0; n < points; ++n) size *= 6;
    return size;
}

void resetTable(Model& m, int points) {
    auto& t = m.table(points);
    std::fill(t.begin(), t.end(), 255);
    m.tableStats[points] = {};
}

void storePattern(Model& m, int points, std::size_t p, std::size_t mirror, std::uint8_t t) {
    auto& table = m.testTables[points];
    auto& st = m.tableStats[points];
    table[p] = t;
    ++st.total;
    ++st.counts[t];
    // Uk counts the patterns resolved to k directly or through their mirror
    // image resolved to k + 3; a pattern is never its own mirror.
    if (t < 3) {
        if (table[mirror] != t + 3) ++st.u[t];
    } else {
        if (table[mirror] != t - 3) ++st.u[t - 3];
    }
}

std::string ambiguityText(const Ambiguity& a) {
    const auto num = [](int v) { return std::to_string(v); };
    const auto& d = a.digits;
    const std::string head = "Y" + num(a.row + 1) + " X" + num(a.cell) + " (" + num(a.target) + ") ";
    const std::string amb = "    AMBIGUITY!!!  ";
    const std::string stored = "    T" + num(a.stored);
    std::string seven;
    if (a.points >= 7) {
        seven = "   ";
        for (int k = 0; k < 6; ++k) seven += num(d[k]) + " ";
        seven += num(d[6]);
    }
    switch (a.points) {
        case 3:
            return "Y" + num(a.row) + " X" + num(a.cell) + "   " + num(d[0]) + " " + num(d[1]) + "|" +
                   num(d[2]) + stored + " E" + num(a.target);
        case 4: {
            std::string s = head;
            for (int k = 0; k < 4; ++k) s += "  " + num(d[k]);
            return s + stored + amb;
        }
        case 5:
        case 6:
            return head + "   " + num(d[0]) + " " + num(d[1]) + "|" + num(d[2]) + "|" + num(d[3]) + stored + amb;
        case 7:
            return head + seven + amb + stored;
        default:
            return head + seven + stored + amb;
    }
}

FillResult fillResolutionTable(Model& m, const AmbiguitySink& sink) {
    FillResult res;
    const int n = m.testPointCount;
    const int k = theoryDepth(m);
    const int start = n == 4 ? 1 : 0;
    const int len = usedLength(m);
    m.stepCount = start;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || len == 0) {
        if (m.stepCount < k) m.stepCount = k;
        return res;
    }
    auto& table = m.table(n);
    // Where each point of every cell lies on the ring.
    std::array<std::array<std::uint8_t, model::kMaxTablePoints>, model::kCells> where{};
    for (int i = 0; i < len; ++i)
        for (int c = 0; c < n; ++c) {
            int idx = wrapSquareIndex(m, static_cast<std::int16_t>(i + m.testOffsets[c]));
            if (idx < 0 || idx >= len) idx = ((idx % len) + len) % len;  // an offset beyond the ring
            where[i][c] = static_cast<std::uint8_t>(idx);
        }
    for (; m.stepCount < k; ++m.stepCount) {
        const int r = m.stepCount;
        const auto& row = m.phaseMatrix[r];
        const auto& below = m.phaseMatrix[r + 1];
        for (int i = 0; i < len; ++i) {
            const int t = below[i];
            if (t < 0) continue;
            std::size_t p = 0, mirror = 0;
            bool skip = false;
            for (int c = 0; c < n; ++c) {
                const int d = row[where[i][c]];
                if (d < 0) { skip = true; break; }
                p = p * 6 + static_cast<std::size_t>(d);
                mirror = mirror * 6 + static_cast<std::size_t>(d < 3 ? d + 3 : d - 3);
            }
            if (skip) continue;
            const std::uint8_t e = table[p];
            if (e == 255) {
                storePattern(m, n, p, mirror, static_cast<std::uint8_t>(t));
                continue;
            }
            if (e == t) continue;
            Ambiguity a;
            a.points = n;
            a.row = r;
            a.cell = i;
            a.target = t;
            a.stored = e;
            for (int c = 0; c < n && c < model::kMaxPoints; ++c) a.digits[c] = row[where[i][c]];
            a.text = ambiguityText(a);
            ++res.ambiguities;
            const bool goOn = sink ? sink(a) : true;
            if (n == 4 || !goOn) {
                res.stopped = true;
                return res;
            }
        }
    }
    return res;
}

Evaluation scanResolutionTable(const Model& m, int points) {
    Evaluation e;
    const auto& table = m.testTables[points];
    const std::size_t size = table.size();
    for (std::size_t p = 0; p < size; ++p) {
        const std::uint8_t v = table[p];
        if (v != 255) {
            ++e.total;
            if (v < 6) ++e.counts[v];
        }
        std::size_t mirror = 0, rest = p, scale = 1;
        for (int c = 0; c < points; ++c) {
            const std::size_t d = rest % 6;
            rest /= 6;
            mirror += (d < 3 ? d + 3 : d - 3) * scale;
            scale *= 6;
        }
        for (int k = 0; k < 3; ++k)
            if (v == k || table[mirror] == k + 3) ++e.u[k];
    }
    return e;
}

Evaluation evaluateResolutionTable(Model& m) {
    Evaluation e;
    const int n = m.testPointCount;
    if (n >= model::kMinPoints && n <= model::kMaxTablePoints && !m.testTables[n].empty()) {
        const auto& st = m.tableStats[n];
        e.total = st.total;
        e.counts = st.counts;
        e.u = st.u;
    }
    m.testValueCounts = e.counts;
    e.delta = e.total - m.previousTotal;
    m.previousTotal = e.total;
    for (int k = 0; k < 3; ++k) {
        e.d[k] = e.u[k] - m.previousU[k];
        m.previousU[k] = e.u[k];
    }
    e.k1 = theoryDepth(m) + 1;
    e.k2 = m.previousDepth;
    m.previousDepth = e.k1;
    return e;
}

std::vector<std::string> resolutionListing(const Model& m, int points, int v) {
    std::vector<std::string> lines;
    if (points < model::kMinPoints || points > model::kMaxTablePoints) return lines;
    const auto& table = m.testTables[points];
    for (std::size_t p = 0; p < table.size(); ++p) {
        if (table[p] != v) continue;
        std::string s;
        std::size_t scale = tableSize(points) / 6;
        for (int c = 0; c < points; ++c, scale /= 6) {
            const int d = static_cast<int>((p / scale) % 6);
            s += d > 2 ? " -" + std::to_string(d - 3) : "  " + std::to_string(d);
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

}  // namespace engine

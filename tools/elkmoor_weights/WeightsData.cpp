/*
 * Turns fitted weights and the scores they earned into a text file and back, refusing a file that
 * is damaged or incomplete. Scores are measured when the text is written, and a later run measures
 * them again and compares the two sets, which catches an engine or corpus that has drifted even
 * though the file is intact. Writer and reader share one line format and one order of scores, so a
 * change to either needs the other. Reading reports trouble through the error string, and the
 * weights may then be only partly filled, so test it first.
 */
#include "WeightsData.h"

#include "Checks.h"
#include "VoiceCorpus.h"
#include "WeightsSource.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace elkmoor::weights
{
RecordedScores recordScores (const dsp::ScoreWeights& w)
{
    corpus::CorpusOptions options;
    options.seconds = 30.0;
    options.variety = true;
    // Recorded scores hold only for this seed and these options. Changing either makes existing
    // data files fail the comparison, and the header text in writeWeightsData names both.
    const auto s = evaluateCorpus (corpus::makeCorpus (9, options), w);
    return { s.breathFlagged, s.otherUnflagged, s.regionMean, s.regionP75, s.regionMax };
}

std::string compareScores (const RecordedScores& a, const RecordedScores& b)
{
    std::string out;
    char line[160];
    const auto check = [&] (const char* name, double x, double y, double tolerance) {
        // Negating the <= makes a NaN on either side count as a difference, which a plain > would
        // let through.
        if (! (std::abs (x - y) <= tolerance))
        {
            std::snprintf (line, sizeof (line), "%s%s recorded %.6f, now %.6f", out.empty() ? "" : "; ", name, x, y);
            out += line;
        }
    };
    check ("breath frames flagged", a.breathFlagged, b.breathFlagged, 0.002);
    check ("other frames unflagged", a.otherUnflagged, b.otherUnflagged, 0.002);
    check ("region mean", a.regionMean, b.regionMean, 0.01);
    check ("region p75", a.regionP75, b.regionP75, 0.01);
    check ("region max", a.regionMax, b.regionMax, 0.01);
    return out;
}

// Goes into the data file verbatim, so each line needs its leading # for the reader to skip it and
// its newline to keep the next line separate.
const char* const committedRecipe = "# Breath score weights fitted by tools/elkmoor_weights (elkmoor_weights_gen --fit): L-BFGS,\n"
                                    "# 200 iterations, on 360 s of the varied synthetic corpus (seed 1) with steady tones, silence\n"
                                    "# and rooms of every colour as not-breath; rows 10 and 12 are given, not fitted.\n";

std::string writeWeightsData (const dsp::ScoreWeights& w, const RecordedScores& s, const char* recipe)
{
    std::string out = recipe;
    char text[96];
    out += "# checksum: FNV-1a 64 of the weights' bytes. scores: the engine on the varied corpus of seed 9\n";
    out += "# (30 s): breath frames flagged, other frames unflagged, region frameScore mean, p75, max.\n";
    std::snprintf (text, sizeof (text), "checksum %016" PRIx64 "\n", weightsChecksum (w));
    out += text;
    out += "scores";
    for (double v : { s.breathFlagged, s.otherUnflagged, s.regionMean, s.regionP75, s.regionMax })
    {
        std::snprintf (text, sizeof (text), " %a", v);
        out += text;
    }
    out += "\n";
    for (const auto& row : w)
    {
        for (size_t m = 0; m < row.size(); ++m)
        {
            std::snprintf (text, sizeof (text), "%s%a", m == 0 ? "" : " ", row[m]);
            out += text;
        }
        out += "\n";
    }
    return out;
}

WeightsData readWeightsData (const std::string& text)
{
    WeightsData d;
    std::istringstream in (text);
    std::string line, checksum;
    bool haveScores = false;
    size_t row = 0;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        std::string first;
        fields >> first;
        if (first == "checksum")
        {
            // Kept as text and compared as text at the end, so it must match the writer's form: 16
            // lowercase hex digits with leading zeros.
            fields >> checksum;
            continue;
        }
        // strtod reads hexadecimal floating point whatever the locale's decimal point.
        std::vector<double> values;
        // A scores line starts with an empty token, so its label is skipped and the loop moves on
        // to the numbers. On a row of weights the first word is already a value and is parsed too.
        std::string token = first == "scores" ? "" : first;
        do
        {
            if (! token.empty())
            {
                char* end = nullptr;
                const double v = std::strtod (token.c_str(), &end);
                // Refuses a token with no number, one with trailing characters such as 1.5x, and
                // infinities or NaN.
                if (end == token.c_str() || *end != '\0' || ! std::isfinite (v))
                {
                    d.error = "not a number: " + token;
                    return d;
                }
                values.push_back (v);
            }
        } while (fields >> token);
        if (first == "scores")
        {
            if (values.size() != 5)
            {
                d.error = "the scores line needs five values";
                return d;
            }
            d.scores = { values[0], values[1], values[2], values[3], values[4] };
            haveScores = true;
        }
        else
        {
            // The row count is tested before the copy, so a 33rd row is refused instead of written
            // past the end.
            if (row >= d.weights.size() || values.size() != d.weights[0].size())
            {
                d.error = "expected 32 rows of 12 weights";
                return d;
            }
            std::copy (values.begin(), values.end(), d.weights[row++].begin());
        }
    }
    char actual[32];
    std::snprintf (actual, sizeof (actual), "%016" PRIx64, weightsChecksum (d.weights));
    // Completeness comes first, so a file cut short is reported as incomplete and not as a
    // checksum mismatch.
    if (row != d.weights.size() || ! haveScores || checksum.empty())
        d.error = "incomplete: expected a checksum, the scores and 32 rows of weights";
    else if (checksum != actual)
        d.error = "checksum " + checksum + " recorded, the weights give " + actual;
    return d;
}

WeightsData readWeightsFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that did not open. An empty file passes here and is reported as incomplete by
    // readWeightsData.
    if (! in)
    {
        WeightsData data;
        data.error = "cannot read " + path;
        return data;
    }
    return readWeightsData (text.str());
}
} // namespace elkmoor::weights

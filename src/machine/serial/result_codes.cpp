/*
 * Works out what a modem tells its terminal about a result. The result is first narrowed by the
 * result set through one table, then written as words or as a number. Both forms start from the
 * same narrowed result, so verbose and numeric replies agree on the outcome.
 */
#include "machine/serial/result_codes.hpp"

namespace machine {

namespace {

struct ResultRow {
    Result result;
    const char* words;
    int number;
    int least_set; // the lowest X that reports it; below, it is NO CARRIER
};

constexpr ResultRow RESULTS[] = {
    {Result::Ok, "OK", 0, 0},       {Result::Connect, "CONNECT", 1, 0},
    {Result::Ring, "RING", 2, 0},   {Result::NoCarrier, "NO CARRIER", 3, 0},
    {Result::Error, "ERROR", 4, 0}, {Result::NoDialtone, "NO DIALTONE", 6, 2},
    {Result::Busy, "BUSY", 7, 3},   {Result::NoAnswer, "NO ANSWER", 8, 3},
};

// A result without a row here would pass for OK, so a new Result needs its row in the table.
const ResultRow& row_of(Result r) {
    for (const ResultRow& row : RESULTS)
        if (row.result == r) return row;
    return RESULTS[0];
}

// The numbers of CONNECT at a rate; other rates are CONNECT's own 1.
struct RateCode {
    std::uint32_t rate;
    int number;
};
constexpr RateCode CONNECT_CODES[] = {{1200, 5},   {2400, 10},  {4800, 11},  {9600, 12},
                                      {7200, 13},  {12000, 14}, {14400, 15}, {19200, 16},
                                      {38400, 17}, {57600, 18}, {115200, 19}};

int connect_number(std::uint32_t rate) {
    for (const RateCode& code : CONNECT_CODES)
        if (code.rate == rate) return code.number;
    return 1;
}

} // namespace

// BUSY has a least_set of 3: under X2 it becomes NO CARRIER, under X3 it stays BUSY.
Result reported(Result r, int result_set) {
    return result_set < row_of(r).least_set ? Result::NoCarrier : r;
}

std::string result_words(Result r, std::uint32_t rate, int result_set) {
    const Result shown = reported(r, result_set);
    std::string words = row_of(shown).words;
    // A rate of 0 leaves CONNECT bare.
    if (shown == Result::Connect && result_set >= 1 && rate != 0)
        words += " " + std::to_string(rate);
    return words;
}

std::string result_message(Result r, std::uint32_t rate, const ModemSettings& s) {
    if (s.quiet) return {};
    const char cr = static_cast<char>(s.s[S_CR]);
    const char lf = static_cast<char>(s.s[S_LF]);
    if (s.verbose)
        return std::string{cr, lf} + result_words(r, rate, s.result_set) + std::string{cr, lf};
    const Result shown = reported(r, s.result_set);
    // A connection at 2400 gives 10 under X1 and 1 under X0.
    const int number =
        shown == Result::Connect && s.result_set >= 1 ? connect_number(rate) : row_of(shown).number;
    return std::to_string(number) + cr;
}

} // namespace machine

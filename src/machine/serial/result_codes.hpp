// The result codes of the modem in words (V1) or numbers (V0), and which of
// them each result set (X0 to X4) tells apart.
#pragma once

#include "machine/serial/modem_settings.hpp"

#include <cstdint>
#include <string>

namespace machine {

enum class Result { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

// The result as the result set reports it: X0 and X1 say NO CARRIER for a
// busy, unanswered or dead line, X2 adds NO DIALTONE, X3 BUSY and NO
// ANSWER, X4 all of them.
Result reported(Result r, int result_set);

// The words of a reported result: "CONNECT 2400" (X1 and up; X0 says
// CONNECT alone), "NO CARRIER".
std::string result_words(Result r, std::uint32_t rate, int result_set);

// What the modem sends for a result: CR LF, the words, CR LF (S3 and S4)
// under V1; the number and CR under V0; nothing under Q1.
std::string result_message(Result r, std::uint32_t rate, const ModemSettings& s);

} // namespace machine

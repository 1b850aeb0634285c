/*
 * Translates between suite errors and 16-bit system error codes by scanning one table in both
 * directions. Several suite errors share a code, so going there and back need not return the error
 * one started with.
 */
#include <PSHostAPI/PIErrors.h>

#include <iterator>

namespace {

struct SuiteErrorRow {
  uint32_t suiteError;
  int16_t code;
};

// The kit's table, in its order; lookups in both directions keep the last matching row.
constexpr SuiteErrorRow kRows[] = {
    {PSFourCC("!Acq"), -1}, {PSFourCC("!Rel"), -1}, {PSFourCC("AlRl"), -1}, {PSFourCC("AdEx"), -1},
    {PSFourCC("BdAL"), -1}, {PSFourCC("!Now"), -1}, {PSFourCC("!Nbl"), -1},
    {static_cast<uint32_t>(-148), -1},
    {PSFourCC("BkRg"), -1}, {PSFourCC("TAdd"), -1}, {PSFourCC("BFIt"), -1}, {PSFourCC("TIni"), -1},
    {PSFourCC("H!St"), -1}, {PSFourCC("NSPP"), -1}, {PSFourCC("AISC"), -1}, {PSFourCC("?Adp"), -1},
    {PSFourCC("PiLI"), -1},
    {PSFourCC("PiH0"), -30900},
    {PSFourCC("AdHo"), -1},
    {PSFourCC("P!Fd"), -30900},
    {PSFourCC("CPPL"), -1}, {PSFourCC("BPrI"), -1},
    {PSFourCC("S!Fd"), -30900},
    {PSFourCC("SExi"), -1}, {PSFourCC("SRel"), -1}, {PSFourCC("SLIt"), -1}, {PSFourCC("SIVs"), -1},
    {PSFourCC("!Hlp"), -1},
    {PSFourCC("!MEM"), -108},
    {PSFourCC("PARM"), -50},
    {PSFourCC("!IMP"), -30900},
    {PSFourCC("CANT"), -30901},
    {PSFourCC("STOP"), -128},
};
static_assert(std::size(kRows) == 33, "the kit's table has 33 rows");

}  // namespace

// An error the table lacks becomes paramErr.
int16_t PSSuiteErrorToOSErr(int32_t suiteError) {
  int16_t code = paramErr;
  for (const SuiteErrorRow& row : kRows)
    if (row.suiteError == static_cast<uint32_t>(suiteError)) code = row.code;
  return code;
}

// The last match wins, so the order of the rows is part of the result: -1 gives "!Hlp" and -30900
// gives "!IMP". A code without a row gives kSPBadParameterError.
int32_t PSOSErrToSuiteError(int16_t code) {
  int32_t suiteError = kSPBadParameterError;
  for (const SuiteErrorRow& row : kRows)
    if (row.code == code) suiteError = static_cast<int32_t>(row.suiteError);
  return suiteError;
}

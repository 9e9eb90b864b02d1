// ICU (the common and i18n libraries), loaded on first use of Intl.
//
// Linked normally, ICU would be mapped and relocated at every start although most programs never format a
// date. It is opened with dlopen the first time an Intl op runs. ICU's C functions carry the library's major
// version as a suffix (ucol_open_72); the loader finds the installed major version and resolves each name
// with that suffix, falling back to the plain name for builds without renaming. The C interface is stable
// across versions, so the headers of one version serve the libraries of another.
#pragma once

#ifndef U_DISABLE_RENAMING
// With renaming off, the ICU headers declare the plain names (ucol_open rather than a
// version-suffixed one). The Icu table and the loader in icu_dl.cc both build on those plain
// names, and the loader adds the installed version's suffix itself when it looks each function up.
// The define has to come before the first unicode header, because ICU's headers decide on renaming
// when they are included.
#define U_DISABLE_RENAMING 1
#endif
#include <unicode/ubrk.h>
#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/ucurr.h>
#include <unicode/udat.h>
#include <unicode/udateintervalformat.h>
#include <unicode/udatpg.h>
#include <unicode/uenum.h>
#include <unicode/ufieldpositer.h>
#include <unicode/uformattedvalue.h>
#include <unicode/uldnames.h>
#include <unicode/ulistformatter.h>
#include <unicode/uloc.h>
#include <unicode/unumberformatter.h>
#include <unicode/unumberrangeformatter.h>
#include <unicode/unumsys.h>
#include <unicode/upluralrules.h>
#include <unicode/ureldatefmt.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <string>

// Every ICU function the Intl ops call.
#define ZELK_ICU_FUNCTIONS(X)                              \
  X(u_errorName)                                           \
  X(u_strToUpper)                                          \
  X(u_strToLower)                                          \
  X(uloc_forLanguageTag)                                   \
  X(uloc_toLanguageTag)                                    \
  X(uloc_addLikelySubtags)                                 \
  X(uloc_minimizeSubtags)                                  \
  X(uloc_getDefault)                                       \
  X(uloc_toUnicodeLocaleType)                              \
  X(uloc_countAvailable)                                   \
  X(uloc_getAvailable)                                     \
  X(uenum_next)                                            \
  X(uenum_unext)                                           \
  X(uenum_close)                                           \
  X(ubrk_open)                                             \
  X(ubrk_close)                                            \
  X(ubrk_first)                                            \
  X(ubrk_next)                                             \
  X(ubrk_getRuleStatus)                                    \
  X(ucurr_getName)                                         \
  X(ucurr_getDefaultFractionDigits)                        \
  X(ucurr_openISOCurrencies)                               \
  X(ucol_open)                                             \
  X(ucol_close)                                            \
  X(ucol_setAttribute)                                     \
  X(ucol_strcoll)                                          \
  X(ucol_getKeywordValues)                                 \
  X(ufmtval_getString)                                     \
  X(ufmtval_nextPosition)                                  \
  X(ucfpos_open)                                           \
  X(ucfpos_close)                                          \
  X(ucfpos_getCategory)                                    \
  X(ucfpos_getField)                                       \
  X(ucfpos_getIndexes)                                     \
  X(unumf_openForSkeletonAndLocaleWithError)               \
  X(unumf_close)                                           \
  X(unumf_openResult)                                      \
  X(unumf_closeResult)                                     \
  X(unumf_formatDouble)                                    \
  X(unumf_formatDecimal)                                   \
  X(unumf_resultAsValue)                                   \
  X(unumrf_openForSkeletonWithCollapseAndIdentityFallback) \
  X(unumrf_close)                                          \
  X(unumrf_openResult)                                     \
  X(unumrf_closeResult)                                    \
  X(unumrf_formatDecimalRange)                             \
  X(unumrf_resultAsValue)                                  \
  X(ucol_getKeywordValuesForLocale)                        \
  X(uloc_getCharacterOrientation)                          \
  X(ucal_getAttribute)                                     \
  X(ucal_getDayOfWeekType)                                 \
  X(ucal_getKeywordValuesForLocale)                        \
  X(unumsys_openAvailableNames)                            \
  X(uplrules_openForType)                                  \
  X(uplrules_close)                                        \
  X(uplrules_selectForRange)                               \
  X(uplrules_selectFormatted)                              \
  X(uplrules_getKeywords)                                  \
  X(udatpg_open)                                           \
  X(udatpg_close)                                          \
  X(udatpg_getBestPatternWithOptions)                      \
  X(udatpg_getDefaultHourCycle)                            \
  X(udatpg_getFieldDisplayName)                            \
  X(udat_open)                                             \
  X(udat_close)                                            \
  X(udat_format)                                           \
  X(udat_formatForFields)                                  \
  X(udat_toPattern)                                        \
  X(udat_getCalendar)                                      \
  X(udat_setCalendar)                                      \
  X(ufieldpositer_open)                                    \
  X(ufieldpositer_close)                                   \
  X(ufieldpositer_next)                                    \
  X(ucal_clone)                                            \
  X(ucal_close)                                            \
  X(ucal_open)                                             \
  X(ucal_getType)                                          \
  X(ucal_setGregorianChange)                               \
  X(ucal_getCanonicalTimeZoneID)                           \
  X(ucal_getDefaultTimeZone)                               \
  X(ucal_openTimeZoneIDEnumeration)                        \
  X(udtitvfmt_open)                                        \
  X(udtitvfmt_close)                                       \
  X(udtitvfmt_openResult)                                  \
  X(udtitvfmt_closeResult)                                 \
  X(udtitvfmt_resultAsValue)                               \
  X(udtitvfmt_formatToResult)                              \
  X(ureldatefmt_open)                                      \
  X(ureldatefmt_close)                                     \
  X(ureldatefmt_openResult)                                \
  X(ureldatefmt_closeResult)                               \
  X(ureldatefmt_resultAsValue)                             \
  X(ureldatefmt_formatToResult)                            \
  X(ureldatefmt_formatNumericToResult)                     \
  X(ulistfmt_openForType)                                  \
  X(ulistfmt_close)                                        \
  X(ulistfmt_openResult)                                   \
  X(ulistfmt_closeResult)                                  \
  X(ulistfmt_resultAsValue)                                \
  X(ulistfmt_formatStringsToResult)                        \
  X(uldn_openForContext)                                   \
  X(uldn_close)                                            \
  X(uldn_localeDisplayName)                                \
  X(uldn_languageDisplayName)                              \
  X(uldn_scriptDisplayName)                                \
  X(uldn_regionDisplayName)                                \
  X(uldn_keyValueDisplayName)

namespace zelk::api::intl {

// A table of function pointers, one slot for each entry of ZELK_ICU_FUNCTIONS. The loader in
// icu_dl.cc fills the slots with dlsym in list order and stops at the first name it cannot
// resolve. icu() hands the table out only when every bind succeeded, so a non-null table never has
// an empty slot. The table is never linked against ICU's symbols: nothing here references a
// function directly, and every call goes through a slot.
struct Icu {
// decltype of &::name gives each slot the exact pointer type of the function the header declares,
// so a call through the table is type-checked like a direct call. Because decltype does not
// evaluate its operand, no reference to the ICU symbol ever reaches the linker.
#define ZELK_ICU_SLOT(name) decltype(&::name) name;
  // The same X-macro list drives both these slots and the bind calls in icu_dl.cc. An ICU function
  // an op needs is added by putting one line into ZELK_ICU_FUNCTIONS; the slot and its lookup then
  // follow without further changes.
  ZELK_ICU_FUNCTIONS(ZELK_ICU_SLOT)
#undef ZELK_ICU_SLOT
};

// The table, loading ICU on the first call (thread-safe); nullptr when it cannot be loaded, and icu_error()
// says why.
const Icu* icu();
// Runs the same one-time load as icu(), so it can be called first, and then returns the reason the
// loader recorded. The loader writes a reason only on a failure: when no library version opens, or
// for the first name it could not resolve.
std::string icu_error();

}  // namespace zelk::api::intl

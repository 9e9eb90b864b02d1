// The intl op family: locale tags, segmentation, collation, number, date, plural, relative-time, list and
// display-name formatting and case mapping on ICU, for the Intl object of js/lib/_intl.js. ICU is opened on
// the first call of any of these ops (api/intl/icu_dl.h). Formatters are cached per runtime by their
// settings, so a program formatting in a loop opens each one once.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_extension.h"
#include "api/intl/icu_dl.h"
#include "core/utf8.h"

namespace zelk::api::intl {

namespace {

// The ICU table for the op being run. ZELK_NEED_ICU sets it at the start of every op, and the
// helpers below (icu_failure, icu_locale, positions_of and the rest) dereference it without
// checking. They may therefore only run after that macro has succeeded in the current op. icu()
// returns the same table on every call, so every runtime shares one value here.
const Icu* I = nullptr;

// An Error whose code is ERR_NOT_SUPPORTED, with the loader's reason appended to the message, for
// example when no libicui18n version could be opened.
OpError unavailable() {
  return std::move(OpError::make("Error", "Intl is not available: " + icu_error())).with_code("ERR_NOT_SUPPORTED");
}

// A RangeError naming ICU's status, for example "formatting failed (U_ILLEGAL_ARGUMENT_ERROR)". It
// reads u_errorName through I, so it may only be called once ZELK_NEED_ICU has succeeded.
OpError icu_failure(UErrorCode status, std::string_view what) {
  return OpError::make("RangeError", std::string(what) + " (" + I->u_errorName(status) + ")");
}

// UTF-8 (as it arrives from the engine) to UTF-16 and back.
std::u16string to_u16(std::string_view s) {
  // Reserving one unit per input byte is enough: sequences of one to three bytes give one UTF-16
  // unit, and four bytes give two.
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    char32_t cp;
    int n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      n = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      // Example: "€" is E2 82 AC, which gives (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC, with n =
      // 3.
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      n = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      n = 4;
    } else {
      cp = 0xFFFD;
      n = 1;
    }
    i += n;
    // Code points above the BMP are split into a surrogate pair. Example: U+1F600 minus 0x10000 is
    // 0xF600; the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// UTF-16 from ICU to UTF-8. A high surrogate followed by a low one is rejoined into one code
// point; a surrogate without its partner becomes U+FFFD. len is a count of units, so the input
// needs no terminator.
std::string to_u8(const UChar* s, std::int32_t len) {
  std::string out;
  out.reserve(len);
  for (std::int32_t i = 0; i < len; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < len && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is
      // skipped.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    append_utf8(out, cp);
  }
  return out;
}

std::string to_u8(const std::u16string& s) { return to_u8(s.data(), static_cast<std::int32_t>(s.size())); }

// Calls an ICU function that fills a UChar buffer, growing it once when it is too small.
template <class F>
std::expected<std::u16string, UErrorCode> fill_u16(F&& f) {
  // The first call gets 64 units. On U_BUFFER_OVERFLOW_ERROR, ICU's return value is the length it
  // needs, without the terminator, so the buffer is regrown to n + 1 and the call is made once
  // more. A failure on that second call is returned as the error. A warning such as an
  // unterminated result is not a failure, and resize(n) cuts the buffer down to the length ICU
  // reported.
  std::u16string buf(64, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t n = f(reinterpret_cast<UChar*>(buf.data()), static_cast<std::int32_t>(buf.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buf.assign(n + 1, u'\0');
    status = U_ZERO_ERROR;
    n = f(reinterpret_cast<UChar*>(buf.data()), static_cast<std::int32_t>(buf.size()), &status);
  }
  if (U_FAILURE(status)) return std::unexpected(status);
  buf.resize(n);
  return buf;
}

template <class F>
std::expected<std::string, UErrorCode> fill_chars(F&& f) {
  // The same two-try scheme for char outputs such as locale ids and tags. The first try starts at
  // ICU's capacity for a full locale name.
  std::string buf(ULOC_FULLNAME_CAPACITY, '\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t n = f(buf.data(), static_cast<std::int32_t>(buf.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buf.assign(n + 1, '\0');
    status = U_ZERO_ERROR;
    n = f(buf.data(), static_cast<std::int32_t>(buf.size()), &status);
  }
  if (U_FAILURE(status)) return std::unexpected(status);
  buf.resize(n);
  return buf;
}

// Points into s, so the pointer is valid only as long as s lives and is not modified. c_str keeps
// a terminator after the text for ICU calls that look for one.
const UChar* uc(const std::u16string& s) { return reinterpret_cast<const UChar*>(s.c_str()); }

// An owned ICU object closed by its close function.
template <class T>
struct Handle {
  T* ptr = nullptr;
  void (*close)(T*) = nullptr;
  Handle(T* p, void (*c)(T*)) : ptr(p), close(c) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (ptr && close) close(ptr);
  }
};

// Formatters by settings. The cache is bounded: a program that makes endless distinct formatters starts over.
template <class T>
struct Cache {
  // Keyed by a string each call site builds from its settings, such as locale + "|" + skeleton.
  // Each Handle lives behind a unique_ptr because Handle cannot be moved.
  std::map<std::string, std::unique_ptr<Handle<T>>> items;
  T* find(const std::string& key) {
    auto it = items.find(key);
    return it == items.end() ? nullptr : it->second->ptr;
  }
  T* put(const std::string& key, T* p, void (*c)(T*)) {
    // At 256 entries the whole map is cleared, which closes every object in it. A pointer obtained
    // from find must therefore not be used after a later put on the same cache.
    if (items.size() >= 256) items.clear();
    // Storing under a key that is already present destroys the old Handle, which closes the object
    // that key held before.
    items[key] = std::make_unique<Handle<T>>(p, c);
    return p;
  }
};

// One per OpState, created on first use by state_of. Each cache closes its ICU objects when the
// state is destroyed. Each kind of object has its own cache, so keys from different ops cannot
// collide.
struct IntlState {
  Cache<UBreakIterator> breaks;
  Cache<UCollator> collators;
  Cache<UNumberFormatter> numbers;
  Cache<UNumberRangeFormatter> ranges;
  Cache<UPluralRules> plurals;
  Cache<UDateFormat> dates;
  Cache<UDateTimePatternGenerator> generators;
  Cache<UDateIntervalFormat> intervals;
  Cache<URelativeDateTimeFormatter> reltimes;
  Cache<UListFormatter> lists;
  Cache<ULocaleDisplayNames> displays;
};

IntlState& state_of(OpState& state) {
  if (auto* s = state.try_get<IntlState>()) return *s;
  return state.put(IntlState{});
}

// Anything other than a Json string, including a missing argument, reads as an empty string.
// num_at below reads non-numbers as 0 in the same way.
std::string str_at(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_string()) return v.json().as_string();
  return {};
}

double num_at(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_number()) return v.json().as_double();
  return 0;
}

// ICU's locale id ("de_DE@collation=phonebk") for a BCP 47 tag.
std::string icu_locale(const std::string& tag) {
  // The parsed length is not asked for here, so a tag ICU accepts only in part still gives an id.
  // An outright failure falls back to "en_US".
  auto id = fill_chars([&](char* b, std::int32_t cap, UErrorCode* st) {
    return I->uloc_forLanguageTag(tag.c_str(), b, cap, nullptr, st);
  });
  return id ? *id : std::string("en_US");
}

// The positions of a formatted value: [category, field, start, end] flattened.
JsonArray positions_of(const UFormattedValue* value) {
  JsonArray out;
  UErrorCode status = U_ZERO_ERROR;
  UConstrainedFieldPosition* pos = I->ucfpos_open(&status);
  if (U_FAILURE(status)) return out;
  while (I->ufmtval_nextPosition(value, pos, &status) && U_SUCCESS(status)) {
    std::int32_t start = 0, limit = 0;
    I->ucfpos_getIndexes(pos, &start, &limit, &status);
    out.push_back(static_cast<int>(I->ucfpos_getCategory(pos, &status)));
    out.push_back(static_cast<int>(I->ucfpos_getField(pos, &status)));
    out.push_back(static_cast<int>(start));
    out.push_back(static_cast<int>(limit));
  }
  I->ucfpos_close(pos);
  return out;
}

// The text of a formatted value, with its positions when `parts` is asked for.
OpResult formatted_result(const UFormattedValue* value, bool parts) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t len = 0;
  const UChar* s = I->ufmtval_getString(value, &len, &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "formatting failed"));
  std::string text = to_u8(s, len);
  if (!parts) return OpValue(std::move(text));
  return OpValue(JsonArray{Json(std::move(text)), Json(positions_of(value))});
}

// Assigns the global I, and on failure returns the unavailable error from the enclosing op. It
// must be the first statement of every op, because everything after it relies on I.
#define ZELK_NEED_ICU() \
  if (!(I = icu())) return std::unexpected(unavailable())

// op_intl_locale(action, tag): "canonical" gives the canonical form of a BCP 47 tag (null when it is not
// well-formed), "maximize"/"minimize" add or remove likely subtags, "default" gives the default locale,
// "available" the list of locales with data.
OpResult op_intl_locale(OpState&, OpArgs args) {
  ZELK_NEED_ICU();
  std::string action = str_at(args, 0);
  std::string tag = str_at(args, 1);
  // Passing strict = true to uloc_toLanguageTag makes ICU fail on ids it cannot express as a
  // well-formed BCP 47 tag. Those come back here as nullopt.
  auto to_tag = [&](const std::string& id) -> std::optional<std::string> {
    auto t = fill_chars(
        [&](char* b, std::int32_t cap, UErrorCode* st) { return I->uloc_toLanguageTag(id.c_str(), b, cap, true, st); });
    if (!t) return std::nullopt;
    return *t;
  };
  if (action == "default") {
    auto t = to_tag(I->uloc_getDefault());
    return OpValue(t ? *t : std::string("en-US"));
  }
  if (action == "calendar") {
    // The locale's default calendar, by its Unicode type ("gregory", "buddhist").
    std::string id = icu_locale(tag);
    UErrorCode status = U_ZERO_ERROR;
    // UCAL_DEFAULT lets the locale choose the calendar, so a locale's own calendar keyword
    // (-u-ca-...) is taken into account.
    UCalendar* cal = I->ucal_open(nullptr, 0, id.c_str(), UCAL_DEFAULT, &status);
    if (U_FAILURE(status)) return OpValue(std::string("gregory"));
    const char* type = I->ucal_getType(cal, &status);
    std::string name = U_SUCCESS(status) && type ? type : "gregorian";
    I->ucal_close(cal);
    // ICU reports calendars by their long names; this maps a name like "gregorian" to the Unicode
    // type "gregory". A name with no mapping is returned unchanged.
    const char* unicode = I->uloc_toUnicodeLocaleType("ca", name.c_str());
    return OpValue(std::string(unicode ? unicode : name.c_str()));
  }
  if (action == "info") {
    // What Intl.Locale reports about a locale: text direction, week data, collations and zones.
    std::string id = icu_locale(tag);
    UErrorCode status = U_ZERO_ERROR;
    JsonObject info;
    ULayoutType dir = I->uloc_getCharacterOrientation(id.c_str(), &status);
    info["direction"] = Json(std::string(U_SUCCESS(status) && dir == ULOC_LAYOUT_RTL ? "rtl" : "ltr"));
    status = U_ZERO_ERROR;
    // Week data comes from a Gregorian calendar of the locale. firstDay and the weekend entries
    // are ICU's UCalendarDaysOfWeek numbers, with Sunday first.
    UCalendar* cal = I->ucal_open(nullptr, 0, id.c_str(), UCAL_GREGORIAN, &status);
    if (U_SUCCESS(status)) {
      info["firstDay"] = Json(static_cast<int>(I->ucal_getAttribute(cal, UCAL_FIRST_DAY_OF_WEEK)));
      info["minimalDays"] = Json(static_cast<int>(I->ucal_getAttribute(cal, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK)));
      JsonArray weekend;
      for (int day = UCAL_SUNDAY; day <= UCAL_SATURDAY; ++day) {
        UErrorCode st = U_ZERO_ERROR;
        UCalendarWeekdayType t = I->ucal_getDayOfWeekType(cal, static_cast<UCalendarDaysOfWeek>(day), &st);
        // Every day whose type is not UCAL_WEEKDAY is counted as weekend, including days on which
        // the weekend only begins or ends.
        if (U_SUCCESS(st) && t != UCAL_WEEKDAY) weekend.push_back(day);
      }
      info["weekend"] = Json(std::move(weekend));
      I->ucal_close(cal);
    }
    JsonArray collations;
    status = U_ZERO_ERROR;
    // commonlyUsed = true restricts the list to collations in use for this locale, not every
    // collation ICU has.
    if (UEnumeration* e = I->ucol_getKeywordValuesForLocale("collation", id.c_str(), true, &status)) {
      std::int32_t len = 0;
      while (const char* v = I->uenum_next(e, &len, &status)) {
        if (U_FAILURE(status)) break;
        const char* type = I->uloc_toUnicodeLocaleType("co", v);
        collations.push_back(std::string(type ? type : v));
      }
      I->uenum_close(e);
    }
    info["collations"] = Json(std::move(collations));
    JsonArray calendars;
    status = U_ZERO_ERROR;
    if (UEnumeration* e = I->ucal_getKeywordValuesForLocale("calendar", id.c_str(), true, &status)) {
      std::int32_t len = 0;
      while (const char* v = I->uenum_next(e, &len, &status)) {
        if (U_FAILURE(status)) break;
        const char* type = I->uloc_toUnicodeLocaleType("ca", v);
        calendars.push_back(std::string(type ? type : v));
      }
      I->uenum_close(e);
    }
    info["calendars"] = Json(std::move(calendars));
    return OpValue(std::move(info));
  }
  if (action == "zones") {
    // The canonical zones of a region.
    JsonArray zones;
    UErrorCode status = U_ZERO_ERROR;
    // Here the second argument is a region code, not a locale tag; it is passed directly as the
    // region filter.
    UEnumeration* e =
        I->ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, tag.c_str(), nullptr, &status);
    if (U_SUCCESS(status) && e) {
      std::int32_t len = 0;
      while (const UChar* z = I->uenum_unext(e, &len, &status)) {
        if (U_FAILURE(status)) break;
        zones.push_back(to_u8(z, len));
      }
      I->uenum_close(e);
    }
    return OpValue(std::move(zones));
  }
  if (action == "available") {
    JsonArray out;
    std::int32_t n = I->uloc_countAvailable();
    for (std::int32_t i = 0; i < n; ++i) {
      if (auto t = to_tag(I->uloc_getAvailable(i))) out.push_back(*t);
    }
    return OpValue(std::move(out));
  }
  // parsed receives how many characters of the tag ICU consumed. A tag consumed only in part, an
  // empty tag, or a failure gives null, the "not well-formed" answer.
  std::int32_t parsed = 0;
  auto id = fill_chars([&](char* b, std::int32_t cap, UErrorCode* st) {
    return I->uloc_forLanguageTag(tag.c_str(), b, cap, &parsed, st);
  });
  if (!id || parsed != static_cast<std::int32_t>(tag.size()) || id->empty()) return OpValue(Json(nullptr));
  std::string loc = *id;
  if (action == "maximize" || action == "minimize") {
    auto changed = fill_chars([&](char* b, std::int32_t cap, UErrorCode* st) {
      return action == "maximize" ? I->uloc_addLikelySubtags(loc.c_str(), b, cap, st)
                                  : I->uloc_minimizeSubtags(loc.c_str(), b, cap, st);
    });
    // If adding or removing likely subtags fails, the parsed id is kept, so the result is still
    // the canonical form of the tag.
    if (changed) loc = *changed;
  }
  auto t = to_tag(loc);
  if (!t) return OpValue(Json(nullptr));
  return OpValue(*t);
}

// op_intl_segment(granularity, locale, text): the boundaries as [index, ruleStatus, index, ruleStatus, ...]
// in UTF-16 units, starting with 0.
OpResult op_intl_segment(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string granularity = str_at(args, 0);
  std::string locale = str_at(args, 1);
  std::u16string text = to_u16(str_at(args, 2));
  UBreakIteratorType type = granularity == "word"       ? UBRK_WORD
                            : granularity == "sentence" ? UBRK_SENTENCE
                                                        : UBRK_CHARACTER;
  // A break iterator holds the text it is set on, so each call opens its own from a cached clone source.
  UErrorCode status = U_ZERO_ERROR;
  (void)state;
  UBreakIterator* bi =
      I->ubrk_open(type, icu_locale(locale).c_str(), uc(text), static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "segmentation failed"));
  // The iterator is opened for this call only and closed when the op returns.
  Handle<UBreakIterator> owned(bi, I->ubrk_close);
  JsonArray out;
  for (std::int32_t p = I->ubrk_first(bi); p != UBRK_DONE; p = I->ubrk_next(bi)) {
    out.push_back(static_cast<int>(p));
    out.push_back(static_cast<int>(I->ubrk_getRuleStatus(bi)));
  }
  return OpValue(std::move(out));
}

// op_intl_compare(locale, settings, a, b): settings is "usage,sensitivity,ignorePunctuation,numeric,caseFirst".
std::expected<UCollator*, OpError> collator_for(OpState& state, const std::string& locale,
                                                const std::string& settings) {
  // The cache key is the raw argument strings. Settings that differ only in spelling get separate
  // collators, though both end in the same attributes.
  std::string key = locale + "|" + settings;
  auto& cache = state_of(state).collators;
  UCollator* coll = cache.find(key);
  if (!coll) {
    std::vector<std::string> f;
    std::size_t start = 0;
    // Looping up to and including settings.size() lets the text after the last comma form a field.
    // Example: "sort,base,false,,upper" splits into "sort", "base", "false", "" and "upper".
    for (std::size_t i = 0; i <= settings.size(); ++i) {
      if (i == settings.size() || settings[i] == ',') {
        f.push_back(settings.substr(start, i - start));
        start = i + 1;
      }
    }
    // Missing fields become empty strings, and an empty field sets no attribute, so "sort" on its
    // own leaves every setting at the locale's default.
    f.resize(5);
    std::string id = icu_locale(locale);
    // Search usage selects the locale's search collation. The keyword starts with "@" when the id
    // has no keywords yet, and is added with ";" after existing ones.
    if (f[0] == "search") id += id.find('@') == std::string::npos ? "@collation=search" : ";collation=search";
    UErrorCode status = U_ZERO_ERROR;
    coll = I->ucol_open(id.c_str(), &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "collator could not be opened"));
    // The collator is put in the cache before its attributes are set. The attributes below are
    // applied only when it is created; a cache hit reuses the collator as it was configured.
    // Errors from ucol_setAttribute are not checked.
    cache.put(key, coll, I->ucol_close);
    auto set = [&](UColAttribute a, UColAttributeValue v) {
      UErrorCode st = U_ZERO_ERROR;
      I->ucol_setAttribute(coll, a, v, &st);
    };
    // Strength by sensitivity: "base" compares letters only; "accent" also compares accents;
    // "case" adds a case level on top of primary strength, so case counts but accents do not;
    // "variant" compares everything. Any other value keeps the locale's strength.
    if (f[1] == "base") {
      set(UCOL_STRENGTH, UCOL_PRIMARY);
    } else if (f[1] == "accent") {
      set(UCOL_STRENGTH, UCOL_SECONDARY);
    } else if (f[1] == "case") {
      set(UCOL_STRENGTH, UCOL_PRIMARY);
      set(UCOL_CASE_LEVEL, UCOL_ON);
    } else if (f[1] == "variant") {
      set(UCOL_STRENGTH, UCOL_TERTIARY);
    }
    if (f[2] == "true") set(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED);
    // The numeric setting is applied only when it is "true" or "false", so an empty field leaves
    // the locale's own setting, such as one from -u-kn, in effect.
    if (f[3] == "true") set(UCOL_NUMERIC_COLLATION, UCOL_ON);
    if (f[3] == "false") set(UCOL_NUMERIC_COLLATION, UCOL_OFF);
    if (f[4] == "upper") set(UCOL_CASE_FIRST, UCOL_UPPER_FIRST);
    if (f[4] == "lower") set(UCOL_CASE_FIRST, UCOL_LOWER_FIRST);
    if (f[4] == "false") set(UCOL_CASE_FIRST, UCOL_OFF);
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
  }
  return coll;
}

// The result is ICU's UCollationResult as an int: -1, 0 or 1.
OpResult op_intl_compare(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  auto found = collator_for(state, str_at(args, 0), str_at(args, 1));
  if (!found) return std::unexpected(found.error());
  UCollator* coll = *found;
  std::u16string a = to_u16(str_at(args, 2));
  std::u16string b = to_u16(str_at(args, 3));
  UCollationResult r =
      I->ucol_strcoll(coll, uc(a), static_cast<std::int32_t>(a.size()), uc(b), static_cast<std::int32_t>(b.size()));
  return OpValue(static_cast<int>(r));
}

// Returns a cached or newly opened formatter. On failure it returns nullptr and sets error; error
// is left alone on success, so callers test the pointer before reading error.
UNumberFormatter* number_formatter(OpState& state, const std::string& locale, const std::string& skeleton,
                                   std::optional<OpError>& error) {
  std::string key = locale + "|" + skeleton;
  auto& cache = state_of(state).numbers;
  if (UNumberFormatter* f = cache.find(key)) return f;
  std::u16string sk = to_u16(skeleton);
  UErrorCode status = U_ZERO_ERROR;
  UParseError perr{};
  UNumberFormatter* f = I->unumf_openForSkeletonAndLocaleWithError(uc(sk), static_cast<std::int32_t>(sk.size()),
                                                                   icu_locale(locale).c_str(), &perr, &status);
  if (U_FAILURE(status)) {
    // ICU hands back a formatter even when the skeleton is refused; it still has to be closed.
    if (f) I->unumf_close(f);
    error = icu_failure(status, "number format settings are not supported: " + skeleton);
    return nullptr;
  }
  return cache.put(key, f, I->unumf_close);
}

// Formats a number (a double, or a decimal string for BigInt and exact values) into `result`.
bool format_number(UNumberFormatter* f, const OpValue& value, UFormattedNumber* result, UErrorCode& status) {
  if (value.is_json() && value.json().is_string()) {
    const std::string& s = value.json().as_string();
    I->unumf_formatDecimal(f, s.data(), static_cast<std::int32_t>(s.size()), result, &status);
  } else {
    double d = value.is_json() && value.json().is_number() ? value.json().as_double() : std::nan("");
    I->unumf_formatDouble(f, d, result, &status);
  }
  return U_SUCCESS(status);
}

// op_intl_number(locale, skeleton, value, parts): the formatted number; with parts, [text, positions].
OpResult op_intl_number(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::optional<OpError> error;
  UNumberFormatter* f = number_formatter(state, str_at(args, 0), str_at(args, 1), error);
  if (!f) return std::unexpected(*error);
  UErrorCode status = U_ZERO_ERROR;
  UFormattedNumber* result = I->unumf_openResult(&status);
  Handle<UFormattedNumber> owned(result, I->unumf_closeResult);
  if (!format_number(f, arg_at(args, 2), result, status))
    return std::unexpected(icu_failure(status, "formatting failed"));
  const UFormattedValue* value = I->unumf_resultAsValue(result, &status);
  return formatted_result(value, bool_arg(args, 3));
}

// A number as a decimal string for the range formatter, which takes no doubles with special values.
std::string decimal_text(const OpValue& value) {
  if (value.is_json() && value.json().is_string()) return value.json().as_string();
  double d = value.is_json() && value.json().is_number() ? value.json().as_double() : 0;
  char buf[40];
  // The longest %.17g result, such as -1.2345678901234567e-308, has 24 characters.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// op_intl_number_range(locale, skeleton, start, end, parts): a number range ("3–5", "~5"); with parts,
// [text, positions] where span positions (category 0x1002) tell the start from the end.
OpResult op_intl_number_range(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string skeleton = str_at(args, 1);
  std::string key = locale + "|" + skeleton;
  auto& cache = state_of(state).ranges;
  UNumberRangeFormatter* f = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!f) {
    std::u16string sk = to_u16(skeleton);
    UParseError perr{};
    // With COLLAPSE_AUTO, ICU decides which parts the two ends share. APPROXIMATELY makes equal
    // ends format as one approximate value, such as "~5", instead of a range.
    f = I->unumrf_openForSkeletonWithCollapseAndIdentityFallback(
        uc(sk), static_cast<std::int32_t>(sk.size()), UNUM_RANGE_COLLAPSE_AUTO, UNUM_IDENTITY_FALLBACK_APPROXIMATELY,
        icu_locale(locale).c_str(), &perr, &status);
    if (U_FAILURE(status)) {
      if (f) I->unumrf_close(f);
      return std::unexpected(icu_failure(status, "number range format could not be opened"));
    }
    cache.put(key, f, I->unumrf_close);
  }
  // The same status runs through the open, the format and resultAsValue. After a failure, ICU's C
  // functions return without doing anything, so the first error reaches the check below.
  UFormattedNumberRange* result = I->unumrf_openResult(&status);
  Handle<UFormattedNumberRange> owned(result, I->unumrf_closeResult);
  std::string a = decimal_text(arg_at(args, 2));
  std::string b = decimal_text(arg_at(args, 3));
  I->unumrf_formatDecimalRange(f, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                               static_cast<std::int32_t>(b.size()), result, &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "number range formatting failed"));
  return formatted_result(I->unumrf_resultAsValue(result, &status), bool_arg(args, 4));
}

// op_intl_plural(locale, type, skeleton, value): the plural category of the value as formatted with the
// skeleton; without a value, the list of the locale's categories.
OpResult op_intl_plural(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string type = str_at(args, 1);
  std::string key = locale + "|" + type;
  auto& cache = state_of(state).plurals;
  UPluralRules* rules = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!rules) {
    rules = I->uplrules_openForType(icu_locale(locale).c_str(),
                                    type == "ordinal" ? UPLURAL_TYPE_ORDINAL : UPLURAL_TYPE_CARDINAL, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "plural rules could not be opened"));
    cache.put(key, rules, I->uplrules_close);
  }
  // With no value, the result lists the locale's categories instead of selecting one.
  if (arg_at(args, 3).is_undefined()) {
    UEnumeration* e = I->uplrules_getKeywords(rules, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "plural rules failed"));
    JsonArray out;
    std::int32_t len = 0;
    while (const char* k = I->uenum_next(e, &len, &status)) out.push_back(std::string(k, len));
    I->uenum_close(e);
    return OpValue(std::move(out));
  }
  std::optional<OpError> error;
  UNumberFormatter* f = number_formatter(state, locale, str_at(args, 2), error);
  if (!f) return std::unexpected(*error);
  UFormattedNumber* result = I->unumf_openResult(&status);
  Handle<UFormattedNumber> owned(result, I->unumf_closeResult);
  if (!format_number(f, arg_at(args, 3), result, status))
    return std::unexpected(icu_failure(status, "formatting failed"));
  // The category is chosen for the number as formatted, so the skeleton's rounding decides.
  // Example: in English, 1 selects "one", but 1 formatted with one fraction digit as "1.0" selects
  // "other".
  auto kw = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
    return I->uplrules_selectFormatted(rules, result, b, cap, st);
  });
  if (!kw) return std::unexpected(icu_failure(kw.error(), "plural selection failed"));
  return OpValue(to_u8(*kw));
}

// op_intl_plural_range(locale, type, skeleton, start, end): the plural category of a range.
OpResult op_intl_plural_range(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string type = str_at(args, 1);
  std::string skeleton = str_at(args, 2);
  auto& cache = state_of(state).plurals;
  std::string key = locale + "|" + type;
  UPluralRules* rules = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!rules) {
    rules = I->uplrules_openForType(icu_locale(locale).c_str(),
                                    type == "ordinal" ? UPLURAL_TYPE_ORDINAL : UPLURAL_TYPE_CARDINAL, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "plural rules could not be opened"));
    cache.put(key, rules, I->uplrules_close);
  }
  std::u16string sk = to_u16(skeleton);
  UParseError perr{};
  // Unlike op_intl_number_range, this range formatter is not cached. It is opened on every call
  // and closed by owned_f when the op returns.
  UNumberRangeFormatter* f = I->unumrf_openForSkeletonWithCollapseAndIdentityFallback(
      uc(sk), static_cast<std::int32_t>(sk.size()), UNUM_RANGE_COLLAPSE_AUTO, UNUM_IDENTITY_FALLBACK_APPROXIMATELY,
      icu_locale(locale).c_str(), &perr, &status);
  if (U_FAILURE(status)) {
    if (f) I->unumrf_close(f);
    return std::unexpected(icu_failure(status, "number range format could not be opened"));
  }
  Handle<UNumberRangeFormatter> owned_f(f, I->unumrf_close);
  UFormattedNumberRange* result = I->unumrf_openResult(&status);
  Handle<UFormattedNumberRange> owned(result, I->unumrf_closeResult);
  std::string a = decimal_text(arg_at(args, 3));
  std::string b = decimal_text(arg_at(args, 4));
  I->unumrf_formatDecimalRange(f, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                               static_cast<std::int32_t>(b.size()), result, &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "number range formatting failed"));
  // The category is taken from the formatted range, so both ends, as they are formatted and
  // rounded, feed into the choice.
  auto kw = fill_u16([&](UChar* buf, std::int32_t cap, UErrorCode* st) {
    return I->uplrules_selectForRange(rules, result, buf, cap, st);
  });
  if (!kw) return std::unexpected(icu_failure(kw.error(), "plural selection failed"));
  return OpValue(to_u8(*kw));
}

// op_intl_timezone(name): the canonical name of a time zone (null when unknown); without a name, the
// default time zone.
OpResult op_intl_timezone(OpState&, OpArgs args) {
  ZELK_NEED_ICU();
  std::u16string id;
  if (arg_at(args, 0).is_undefined()) {
    auto d =
        fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) { return I->ucal_getDefaultTimeZone(b, cap, st); });
    // If the default zone cannot be read, "UTC" is returned as it is, without canonicalization.
    if (!d) return OpValue(std::string("UTC"));
    id = *d;
  } else {
    id = to_u16(str_at(args, 0));
  }
  UBool system = false;
  auto canon = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
    return I->ucal_getCanonicalTimeZoneID(uc(id), static_cast<std::int32_t>(id.size()), b, cap, &system, st);
  });
  // system is false for ids ICU accepts only as custom offsets, so those count as unknown and give
  // null, as Etc/Unknown does.
  if (!canon || !system || *canon == u"Etc/Unknown") return OpValue(Json(nullptr));
  return OpValue(to_u8(*canon));
}

// op_intl_date_pattern(locale, skeleton, dateStyle, timeStyle): the locale's pattern for a skeleton of
// fields, or for date and time styles, and the locale's default hour cycle.
OpResult op_intl_date_pattern(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = icu_locale(str_at(args, 0));
  std::string skeleton = str_at(args, 1);
  std::string date_style = str_at(args, 2);
  std::string time_style = str_at(args, 3);
  UErrorCode status = U_ZERO_ERROR;
  // Opening a pattern generator reads much of the locale's data, so each locale keeps its own.
  auto& generators = state_of(state).generators;
  // The generators are keyed by ICU's locale id, after icu_locale, rather than by the tag, so tags
  // that map to the same id share one generator.
  UDateTimePatternGenerator* gen = generators.find(locale);
  if (!gen) {
    gen = I->udatpg_open(locale.c_str(), &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "date patterns could not be opened"));
    generators.put(locale, gen, I->udatpg_close);
  }
  UDateFormatHourCycle hc = I->udatpg_getDefaultHourCycle(gen, &status);
  const char* cycles[] = {"h11", "h12", "h23", "h24"};
  // The table follows the order of UDateFormatHourCycle: 11, 12, 23 and 24. A failure, or a value
  // outside the table, falls back to "h23".
  std::string cycle = U_SUCCESS(status) && hc >= 0 && hc < 4 ? cycles[hc] : "h23";
  status = U_ZERO_ERROR;
  std::u16string pattern;
  // A date or time style takes precedence over the skeleton. A style that is absent or unknown
  // maps to UDAT_NONE, so dateStyle "short" on its own gives a pattern with no time fields.
  if (!date_style.empty() || !time_style.empty()) {
    auto style = [](const std::string& s) {
      return s == "full"     ? UDAT_FULL
             : s == "long"   ? UDAT_LONG
             : s == "medium" ? UDAT_MEDIUM
             : s == "short"  ? UDAT_SHORT
                             : UDAT_NONE;
    };
    UDateFormat* df =
        I->udat_open(style(time_style), style(date_style), locale.c_str(), u"UTC", -1, nullptr, -1, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "date format could not be opened"));
    Handle<UDateFormat> df_owned(df, I->udat_close);
    auto p =
        fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) { return I->udat_toPattern(df, false, b, cap, st); });
    if (!p) return std::unexpected(icu_failure(p.error(), "date pattern failed"));
    pattern = *p;
  } else {
    std::u16string sk = to_u16(skeleton);
    auto p = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      // UDATPG_MATCH_HOUR_FIELD_LENGTH keeps the hour field as long as the skeleton has it, so
      // "HH" stays two-digit instead of taking the locale's hour length.
      return I->udatpg_getBestPatternWithOptions(gen, uc(sk), static_cast<std::int32_t>(sk.size()),
                                                 UDATPG_MATCH_HOUR_FIELD_LENGTH, b, cap, st);
    });
    if (!p) return std::unexpected(icu_failure(p.error(), "date pattern failed"));
    pattern = *p;
  }
  return OpValue(JsonArray{Json(to_u8(pattern)), Json(cycle)});
}

UDateFormat* date_format(OpState& state, const std::string& locale, const std::string& pattern, const std::string& tz,
                         std::optional<OpError>& error) {
  // The key includes the time zone, because the zone is fixed when the format is opened.
  std::string key = locale + "|" + pattern + "|" + tz;
  auto& cache = state_of(state).dates;
  if (UDateFormat* f = cache.find(key)) return f;
  std::u16string pat = to_u16(pattern);
  std::u16string zone = to_u16(tz);
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* f =
      I->udat_open(UDAT_PATTERN, UDAT_PATTERN, icu_locale(locale).c_str(), uc(zone),
                   static_cast<std::int32_t>(zone.size()), uc(pat), static_cast<std::int32_t>(pat.size()), &status);
  if (U_FAILURE(status)) {
    error = icu_failure(status, "date format could not be opened");
    return nullptr;
  }
  // Dates before the Gregorian reform are proleptic Gregorian, as in ECMAScript.
  UCalendar* cal = I->ucal_clone(I->udat_getCalendar(f), &status);
  if (U_SUCCESS(status)) {
    // -8.64e15 ms is the earliest time an ECMAScript Date can hold, so the reform date falls
    // before every date this format receives.
    I->ucal_setGregorianChange(cal, -8.64e15, &status);
    I->udat_setCalendar(f, cal);
    I->ucal_close(cal);
  }
  return cache.put(key, f, I->udat_close);
}

// op_intl_date(locale, pattern, timeZone, time, parts): the formatted date; with parts, [text, positions]
// where positions are [field, start, end] flattened.
OpResult op_intl_date(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::optional<OpError> error;
  UDateFormat* f = date_format(state, str_at(args, 0), str_at(args, 1), str_at(args, 2), error);
  if (!f) return std::unexpected(*error);
  double t = num_at(args, 3);
  UErrorCode status = U_ZERO_ERROR;
  if (!bool_arg(args, 4)) {
    auto s =
        fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) { return I->udat_format(f, t, b, cap, nullptr, st); });
    if (!s) return std::unexpected(icu_failure(s.error(), "date formatting failed"));
    return OpValue(to_u8(*s));
  }
  UFieldPositionIterator* it = I->ufieldpositer_open(&status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "date formatting failed"));
  Handle<UFieldPositionIterator> owned(it, I->ufieldpositer_close);
  auto s = fill_u16(
      [&](UChar* b, std::int32_t cap, UErrorCode* st) { return I->udat_formatForFields(f, t, b, cap, it, st); });
  if (!s) return std::unexpected(icu_failure(s.error(), "date formatting failed"));
  JsonArray pos;
  std::int32_t begin = 0, end = 0, field;
  // ufieldpositer_next returns a negative value once the fields are exhausted.
  while ((field = I->ufieldpositer_next(it, &begin, &end)) >= 0) {
    pos.push_back(static_cast<int>(field));
    pos.push_back(static_cast<int>(begin));
    pos.push_back(static_cast<int>(end));
  }
  return OpValue(JsonArray{Json(to_u8(*s)), Json(std::move(pos))});
}

// op_intl_date_range(locale, skeleton, timeZone, start, end, parts): a date interval; with parts,
// [text, positions] as for op_intl_number.
OpResult op_intl_date_range(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string skeleton = str_at(args, 1);
  std::string tz = str_at(args, 2);
  std::string key = locale + "|" + skeleton + "|" + tz;
  auto& cache = state_of(state).intervals;
  UDateIntervalFormat* f = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!f) {
    std::u16string sk = to_u16(skeleton);
    std::u16string zone = to_u16(tz);
    f = I->udtitvfmt_open(icu_locale(locale).c_str(), uc(sk), static_cast<std::int32_t>(sk.size()), uc(zone),
                          static_cast<std::int32_t>(zone.size()), &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "date interval format could not be opened"));
    cache.put(key, f, I->udtitvfmt_close);
  }
  UFormattedDateInterval* result = I->udtitvfmt_openResult(&status);
  Handle<UFormattedDateInterval> owned(result, I->udtitvfmt_closeResult);
  I->udtitvfmt_formatToResult(f, num_at(args, 3), num_at(args, 4), result, &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "date interval formatting failed"));
  return formatted_result(I->udtitvfmt_resultAsValue(result, &status), bool_arg(args, 5));
}

// op_intl_reltime(locale, style, numeric, value, unit, parts): a relative time ("in 3 days", "yesterday").
OpResult op_intl_reltime(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string style = str_at(args, 1);
  std::string key = locale + "|" + style;
  auto& cache = state_of(state).reltimes;
  URelativeDateTimeFormatter* f = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!f) {
    UDateRelativeDateTimeFormatterStyle width = style == "short"    ? UDAT_STYLE_SHORT
                                                : style == "narrow" ? UDAT_STYLE_NARROW
                                                                    : UDAT_STYLE_LONG;
    f = I->ureldatefmt_open(icu_locale(locale).c_str(), nullptr, width, UDISPCTX_CAPITALIZATION_NONE, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "relative time format could not be opened"));
    cache.put(key, f, I->ureldatefmt_close);
  }
  std::string unit = str_at(args, 4);
  // Only singular unit names are accepted, so "days" fails as an invalid unit.
  static const std::map<std::string, URelativeDateTimeUnit> units = {
      {"second", UDAT_REL_UNIT_SECOND},   {"minute", UDAT_REL_UNIT_MINUTE}, {"hour", UDAT_REL_UNIT_HOUR},
      {"day", UDAT_REL_UNIT_DAY},         {"week", UDAT_REL_UNIT_WEEK},     {"month", UDAT_REL_UNIT_MONTH},
      {"quarter", UDAT_REL_UNIT_QUARTER}, {"year", UDAT_REL_UNIT_YEAR}};
  auto u = units.find(unit);
  if (u == units.end()) return std::unexpected(OpError::make("RangeError", "Invalid unit argument '" + unit + "'"));
  UFormattedRelativeDateTime* result = I->ureldatefmt_openResult(&status);
  Handle<UFormattedRelativeDateTime> owned(result, I->ureldatefmt_closeResult);
  double value = num_at(args, 3);
  if (str_at(args, 2) == "auto")
    I->ureldatefmt_formatToResult(f, value, u->second, result, &status);
  else
    I->ureldatefmt_formatNumericToResult(f, value, u->second, result, &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "relative time formatting failed"));
  return formatted_result(I->ureldatefmt_resultAsValue(result, &status), bool_arg(args, 5));
}

// op_intl_list(locale, type, width, items, parts): a list ("a, b, and c").
OpResult op_intl_list(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string type = str_at(args, 1);
  std::string width = str_at(args, 2);
  std::string key = locale + "|" + type + "|" + width;
  auto& cache = state_of(state).lists;
  UListFormatter* f = cache.find(key);
  UErrorCode status = U_ZERO_ERROR;
  if (!f) {
    // Any type other than "disjunction" or "unit" gives "and" lists, and any width other than
    // "short" or "narrow" gives the wide form.
    UListFormatterType t = type == "disjunction" ? ULISTFMT_TYPE_OR
                           : type == "unit"      ? ULISTFMT_TYPE_UNITS
                                                 : ULISTFMT_TYPE_AND;
    UListFormatterWidth w = width == "short"    ? ULISTFMT_WIDTH_SHORT
                            : width == "narrow" ? ULISTFMT_WIDTH_NARROW
                                                : ULISTFMT_WIDTH_WIDE;
    f = I->ulistfmt_openForType(icu_locale(locale).c_str(), t, w, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "list format could not be opened"));
    cache.put(key, f, I->ulistfmt_close);
  }
  std::vector<std::u16string> items;
  const OpValue& list = arg_at(args, 3);
  if (list.is_json() && list.json().is_array()) {
    // Entries that are not strings become empty strings. A missing or non-array argument gives an
    // empty list.
    for (const Json& item : list.json().as_array()) items.push_back(to_u16(item.is_string() ? item.as_string() : ""));
  }
  std::vector<const UChar*> ptrs;
  std::vector<std::int32_t> lens;
  // ptrs and lens point into items, which is not changed after this loop, so the pointers stay
  // valid for the format call.
  for (const auto& s : items) {
    ptrs.push_back(uc(s));
    lens.push_back(static_cast<std::int32_t>(s.size()));
  }
  UFormattedList* result = I->ulistfmt_openResult(&status);
  Handle<UFormattedList> owned(result, I->ulistfmt_closeResult);
  I->ulistfmt_formatStringsToResult(f, ptrs.data(), lens.data(), static_cast<std::int32_t>(items.size()), result,
                                    &status);
  if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "list formatting failed"));
  return formatted_result(I->ulistfmt_resultAsValue(result, &status), bool_arg(args, 4));
}

// op_intl_display(locale, style, type, code, dialect): the display name of a language, region, script,
// currency, calendar or date-time field; null when the data has none.
OpResult op_intl_display(OpState& state, OpArgs args) {
  ZELK_NEED_ICU();
  std::string locale = str_at(args, 0);
  std::string style = str_at(args, 1);
  std::string type = str_at(args, 2);
  std::string code = str_at(args, 3);
  // Every value except "standard", the empty string included, asks for dialect names such as
  // "British English".
  bool dialect = str_at(args, 4) != "standard";
  std::string id = icu_locale(locale);
  std::expected<std::u16string, UErrorCode> name = std::unexpected(U_ILLEGAL_ARGUMENT_ERROR);
  if (type == "currency") {
    std::u16string cur = to_u16(code);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t len = 0;
    // Node names currencies by their long names in every style.
    const UChar* s = I->ucurr_getName(uc(cur), id.c_str(), UCURR_LONG_NAME, nullptr, &len, &status);
    // U_USING_DEFAULT_WARNING means ICU had no name and returned the code itself in its place;
    // that counts as no name and gives null.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return OpValue(Json(nullptr));
    return OpValue(to_u8(s, len));
  }
  if (type == "dateTimeField") {
    static const std::map<std::string, UDateTimePatternField> fields = {{"era", UDATPG_ERA_FIELD},
                                                                        {"year", UDATPG_YEAR_FIELD},
                                                                        {"quarter", UDATPG_QUARTER_FIELD},
                                                                        {"month", UDATPG_MONTH_FIELD},
                                                                        {"weekOfYear", UDATPG_WEEK_OF_YEAR_FIELD},
                                                                        {"weekday", UDATPG_WEEKDAY_FIELD},
                                                                        {"day", UDATPG_DAY_FIELD},
                                                                        {"dayPeriod", UDATPG_DAYPERIOD_FIELD},
                                                                        {"hour", UDATPG_HOUR_FIELD},
                                                                        {"minute", UDATPG_MINUTE_FIELD},
                                                                        {"second", UDATPG_SECOND_FIELD},
                                                                        {"timeZoneName", UDATPG_ZONE_FIELD}};
    auto fld = fields.find(code);
    if (fld == fields.end()) return std::unexpected(OpError::make("RangeError", "invalid_argument"));
    UErrorCode status = U_ZERO_ERROR;
    // The pattern generator is opened for this call only and closed with owned on return; it does
    // not go through the generators cache.
    UDateTimePatternGenerator* gen = I->udatpg_open(id.c_str(), &status);
    if (U_FAILURE(status)) return OpValue(Json(nullptr));
    Handle<UDateTimePatternGenerator> owned(gen, I->udatpg_close);
    UDateTimePGDisplayWidth w = style == "short" ? UDATPG_ABBREVIATED : style == "narrow" ? UDATPG_NARROW : UDATPG_WIDE;
    name = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      return I->udatpg_getFieldDisplayName(gen, fld->second, w, b, cap, st);
    });
    if (!name) return OpValue(Json(nullptr));
    return OpValue(to_u8(*name));
  }
  std::string key = id + "|" + style + "|" + (dialect ? "d" : "s");
  auto& cache = state_of(state).displays;
  ULocaleDisplayNames* ldn = cache.find(key);
  if (!ldn) {
    // UDISPCTX_NO_SUBSTITUTE makes ICU return nothing instead of echoing the code when it has no
    // name, and that empty result becomes null. "long" selects full length, and anything else
    // selects short.
    UDisplayContext ctx[] = {dialect ? UDISPCTX_DIALECT_NAMES : UDISPCTX_STANDARD_NAMES,
                             style == "long" ? UDISPCTX_LENGTH_FULL : UDISPCTX_LENGTH_SHORT, UDISPCTX_NO_SUBSTITUTE};
    UErrorCode status = U_ZERO_ERROR;
    ldn = I->uldn_openForContext(id.c_str(), ctx, 3, &status);
    if (U_FAILURE(status)) return std::unexpected(icu_failure(status, "display names could not be opened"));
    cache.put(key, ldn, I->uldn_close);
  }
  if (type == "language") {
    // The code is a BCP 47 tag here, so it is turned into ICU's id first; "en-GB" becomes "en_GB".
    std::string loc = icu_locale(code);
    name = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      return I->uldn_localeDisplayName(ldn, loc.c_str(), b, cap, st);
    });
  } else if (type == "region") {
    name = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      return I->uldn_regionDisplayName(ldn, code.c_str(), b, cap, st);
    });
  } else if (type == "script") {
    name = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      return I->uldn_scriptDisplayName(ldn, code.c_str(), b, cap, st);
    });
  } else if (type == "calendar") {
    name = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
      return I->uldn_keyValueDisplayName(ldn, "calendar", code.c_str(), b, cap, st);
    });
  }
  // A type not handled above leaves name holding the initial error, so it also gives null.
  if (!name || name->empty()) return OpValue(Json(nullptr));
  return OpValue(to_u8(*name));
}

// op_intl_case(locale, upper, text): locale-sensitive case mapping.
OpResult op_intl_case(OpState&, OpArgs args) {
  ZELK_NEED_ICU();
  std::string id = icu_locale(str_at(args, 0));
  bool upper = bool_arg(args, 1);
  std::u16string text = to_u16(str_at(args, 2));
  auto out = fill_u16([&](UChar* b, std::int32_t cap, UErrorCode* st) {
    return upper ? I->u_strToUpper(b, cap, uc(text), static_cast<std::int32_t>(text.size()), id.c_str(), st)
                 : I->u_strToLower(b, cap, uc(text), static_cast<std::int32_t>(text.size()), id.c_str(), st);
  });
  if (!out) return std::unexpected(icu_failure(out.error(), "case mapping failed"));
  return OpValue(to_u8(*out));
}

// op_intl_values(kind): the values ICU supports for "calendar", "collation", "currency", "numberingSystem"
// and "timeZone"; for "currencyDigits" with a code, the currency's default fraction digits.
OpResult op_intl_values(OpState&, OpArgs args) {
  ZELK_NEED_ICU();
  std::string kind = str_at(args, 0);
  UErrorCode status = U_ZERO_ERROR;
  if (kind == "currencyDigits") {
    std::u16string cur = to_u16(str_at(args, 1));
    std::int32_t d = I->ucurr_getDefaultFractionDigits(uc(cur), &status);
    // If ICU fails on the code, 2 is used as the number of digits.
    return OpValue(U_FAILURE(status) ? 2 : static_cast<int>(d));
  }
  // An unknown kind gives an empty array. "anyTimeZone" also lists zones that are not canonical
  // locations, such as aliases.
  UEnumeration* e = nullptr;
  if (kind == "collation")
    e = I->ucol_getKeywordValues("collation", &status);
  else if (kind == "currency")
    e = I->ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
  else if (kind == "numberingSystem")
    e = I->unumsys_openAvailableNames(&status);
  else if (kind == "timeZone")
    e = I->ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, &status);
  else if (kind == "anyTimeZone")
    e = I->ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_ANY, nullptr, nullptr, &status);
  else
    return OpValue(JsonArray{});
  if (U_FAILURE(status) || !e) return OpValue(JsonArray{});
  JsonArray out;
  std::int32_t len = 0;
  while (const UChar* s = I->uenum_unext(e, &len, &status)) {
    if (U_FAILURE(status)) break;
    std::string value = to_u8(s, len);
    // Collation types arrive by their long names ("phonebook"); Intl uses the short ones ("phonebk").
    if (kind == "collation") {
      if (const char* type = I->uloc_toUnicodeLocaleType("co", value.c_str())) value = type;
    }
    out.push_back(std::move(value));
  }
  I->uenum_close(e);
  return OpValue(std::move(out));
}

// The names by which the JavaScript side calls each op. register_ops adds all of them to the
// extension at once.
constexpr OpDecl kOps[] = {
    {"op_intl_locale", op_intl_locale},
    {"op_intl_segment", op_intl_segment},
    {"op_intl_compare", op_intl_compare},
    {"op_intl_number", op_intl_number},
    {"op_intl_plural", op_intl_plural},
    {"op_intl_number_range", op_intl_number_range},
    {"op_intl_timezone", op_intl_timezone},
    {"op_intl_plural_range", op_intl_plural_range},
    {"op_intl_date_pattern", op_intl_date_pattern},
    {"op_intl_date", op_intl_date},
    {"op_intl_date_range", op_intl_date_range},
    {"op_intl_reltime", op_intl_reltime},
    {"op_intl_list", op_intl_list},
    {"op_intl_display", op_intl_display},
    {"op_intl_case", op_intl_case},
    {"op_intl_values", op_intl_values},
};

}  // namespace

void register_ops(Extension& ext) { ext.add_ops(kOps); }

}  // namespace zelk::api::intl

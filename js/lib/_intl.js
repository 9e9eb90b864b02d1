'use strict';
// The Intl object: locale negotiation and option processing as Node does them, with the formatting itself
// done by ICU through the op_intl_* ops. This module loads on the first use of `Intl` or of a toLocale*
// method that needs it; ICU itself is opened by the first op call.

const {
  op_intl_locale, op_intl_segment, op_intl_compare, op_intl_number, op_intl_number_range, op_intl_plural, op_intl_plural_range, op_intl_timezone,
  op_intl_date_pattern, op_intl_date, op_intl_date_range, op_intl_reltime, op_intl_list, op_intl_display,
  op_intl_case, op_intl_values,
} = internal.ops;

const slots = new WeakMap();

function slotOf(obj, brand, method) {
  const s = obj !== null && typeof obj === 'object' ? slots.get(obj) : undefined;
  if (!s || s.brand !== brand) {
    throw new TypeError(`Method ${method} called on incompatible receiver ${describe(obj)}`);
  }
  return s;
}

function describe(v) {
  if (typeof v === 'string') return v;
  if (v === null || (typeof v !== 'object' && typeof v !== 'function')) return String(v);
  return '#<Object>';
}

function defineMethods(proto, methods) {
  for (const key of Reflect.ownKeys(methods)) {
    const d = Object.getOwnPropertyDescriptor(methods, key);
    d.enumerable = false;
    Object.defineProperty(proto, key, d);
  }
}

function setTag(proto, tag) {
  Object.defineProperty(proto, Symbol.toStringTag, { value: tag, configurable: true });
}

// 1. Locales.
const TAG = new RegExp(
  '^(?:[a-z]{2,3}|[a-z]{5,8})(?:-[a-z]{4})?(?:-(?:[a-z]{2}|\\d{3}))?(?:-(?:[a-z\\d]{5,8}|\\d[a-z\\d]{3}))*' +
    '(?:-[\\da-wyz](?:-[a-z\\d]{2,8})+)*(?:-x(?:-[a-z\\d]{1,8})+)?$', 'i');

const canonicalCache = new Map();

function canonicalizeTag(tag, forLocale) {
  let c = canonicalCache.get(tag);
  if (c !== undefined) return c;
  c = null;
  if (TAG.test(tag) && !/^root\b/i.test(tag) && !hasDuplicates(tag)) c = op_intl_locale('canonical', tag);
  if (c === null) {
    // A tag that only lacks its last subtag, or repeats a singleton, is named in the message.
    const lower = tag.toLowerCase();
    const cut = lower.replace(/(?:-[a-z\d])?-?$/, '');
    if (!forLocale && /^[a-z\d-]+$/.test(lower) && cut !== lower && cut !== '' && (TAG.test(cut) || hasDuplicates(cut))) {
      throw new RangeError(`Invalid language tag: ${lower}`);
    }
    if (!forLocale && TAG.test(lower) && hasDuplicates(lower)) throw new RangeError(`Invalid language tag: ${lower}`);
    throw new RangeError('Incorrect locale information provided');
  }
  if (canonicalCache.size > 500) canonicalCache.clear();
  canonicalCache.set(tag, c);
  return c;
}

function hasDuplicates(tag) {
  const sub = tag.toLowerCase().split('-');
  const variants = new Set();
  const singletons = new Set();
  for (let i = 1; i < sub.length; i++) {
    const s = sub[i];
    if (s === 'x') break;
    if (s.length === 1) {
      if (singletons.has(s)) return true;
      singletons.add(s);
    } else if (singletons.size === 0 && (s.length >= 5 || /^\d/.test(s)) && i > 0) {
      if (variants.has(s)) return true;
      variants.add(s);
    }
  }
  return false;
}

function canonicalizeLocaleList(locales) {
  if (locales === undefined) return [];
  if (typeof locales === 'string' || slots.get(locales)?.brand === 'Locale') {
    return [typeof locales === 'string' ? canonicalizeTag(locales) : slots.get(locales).tag];
  }
  if (locales === null) throw new TypeError('Cannot convert undefined or null to object');
  const o = Object(locales);
  const len = Math.min(Math.max(Math.trunc(Number(o.length)) || 0, 0), 2 ** 32 - 1);
  const seen = [];
  for (let k = 0; k < len; k++) {
    if (!(k in o)) continue;
    const v = o[k];
    let tag;
    if (typeof v === 'string') tag = canonicalizeTag(v);
    else if (v !== null && typeof v === 'object' && slots.get(v)?.brand === 'Locale') tag = slots.get(v).tag;
    else if (v !== null && typeof v === 'object') tag = canonicalizeTag(String(v));
    else throw new TypeError('Language ID should be string or object.');
    if (!seen.includes(tag)) seen.push(tag);
  }
  return seen;
}

let defaultLocaleTag;
function defaultLocale() {
  if (defaultLocaleTag === undefined) {
    let tag = op_intl_locale('default');
    if (!tag || /^(?:en-US-u-va-posix|en-US-posix|c|posix|und)$/i.test(tag)) tag = 'en-US';
    defaultLocaleTag = tag.replace(/-u-va-posix$/i, '');
  }
  return defaultLocaleTag;
}

let available;
function isAvailable(tag) {
  if (!available) {
    available = new Set(op_intl_locale('available').map((t) => t.toLowerCase()));
  }
  return available.has(tag.toLowerCase());
}

// The part of a tag without its extensions, and its unicode extension keywords.
function splitTag(tag) {
  const m = /-(?:[a-wyz]|x)-/i.exec(tag);
  const base = m ? tag.slice(0, m.index) : tag;
  const keywords = {};
  const u = /(?:^|-)u((?:-[a-z\d]{2,8})+)/i.exec(tag.slice(base.length));
  if (u) {
    const parts = u[1].slice(1).split('-');
    let key = null;
    for (const p of parts) {
      if (p.length === 2) {
        key = p.toLowerCase();
        keywords[key] = keywords[key] === undefined ? 'true' : keywords[key];
        keywords[key] = 'true';
      } else if (key) {
        keywords[key] = keywords[key] === 'true' ? p.toLowerCase() : `${keywords[key]}-${p.toLowerCase()}`;
      }
    }
  }
  return { base, keywords };
}

function bestAvailable(base) {
  let candidate = base;
  for (;;) {
    if (isAvailable(candidate)) return candidate;
    let pos = candidate.lastIndexOf('-');
    if (pos < 0) return undefined;
    if (pos >= 2 && candidate[pos - 2] === '-') pos -= 2;
    candidate = candidate.slice(0, pos);
  }
}

// Finds the locale to use: the first requested one with data (or its fallback), else the default; keeps the
// unicode extension keywords among `relevant` that the caller's check accepts.
function resolveLocale(requested, relevant, check) {
  let found;
  let keywords = {};
  for (const tag of requested) {
    const split = splitTag(tag);
    const best = bestAvailable(split.base);
    if (best !== undefined) {
      found = best === split.base.toLowerCase() ? split.base : best;
      keywords = split.keywords;
      break;
    }
  }
  if (found === undefined) {
    const split = splitTag(defaultLocale());
    found = split.base;
    keywords = split.keywords;
  }
  const kept = {};
  let ext = '';
  for (const key of relevant) {
    const v = keywords[key];
    if (v !== undefined && (!check || check(key, v))) {
      kept[key] = v;
      ext += v === 'true' ? `-${key}` : `-${key}-${v}`;
    }
  }
  return { locale: ext ? `${found}-u${ext}` : found, base: found, keywords: kept };
}

function supportedLocalesOf(locales, options) {
  const requested = canonicalizeLocaleList(locales);
  if (options !== undefined) {
    getOption(toObject(options), 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', 'Intl.supportedLocalesOf');
  }
  return requested.filter((tag) => bestAvailable(splitTag(tag).base) !== undefined);
}

// 2. Options.
function toObject(options) {
  if (options === null || options === undefined) throw new TypeError('Cannot convert undefined or null to object');
  return Object(options);
}

// Node's texts for null options differ by constructor.
function coerceOptions(options, service) {
  if (options === undefined) return Object.create(null);
  if (options === null) {
    if (service === 'Intl.DateTimeFormat' || service === undefined) throw new TypeError('Cannot convert undefined or null to object');
    if (service === 'Intl.Segmenter' || service === 'Intl.ListFormat') throw new TypeError('invalid_argument');
    throw new TypeError(`${service} called on null or undefined`);
  }
  return Object(options);
}

function getOption(options, prop, type, values, fallback, service) {
  let v = options[prop];
  if (v === undefined) return fallback;
  if (type === 'boolean') v = Boolean(v);
  else v = String(v);
  if (values !== undefined && !values.includes(v)) {
    throw new RangeError(`Value ${v} out of range for ${service} options property ${prop}`);
  }
  return v;
}

function defaultNumberOption(value, min, max, fallback, prop) {
  if (value === undefined) return fallback;
  const n = Number(value);
  if (Number.isNaN(n) || n < min || n > max) throw new RangeError(`${prop} value is out of range.`);
  return Math.floor(n);
}

function getNumberOption(options, prop, min, max, fallback) {
  return defaultNumberOption(options[prop], min, max, fallback, prop);
}

const TYPE_ID = /^[a-z\d]{3,8}(?:-[a-z\d]{3,8})*$/i;

function typeOption(options, prop, service) {
  const v = getOption(options, prop, 'string', undefined, undefined, service);
  if (v !== undefined && !TYPE_ID.test(v)) throw new RangeError(`Invalid ${prop} : ${v}`);
  return v === undefined ? undefined : v.toLowerCase();
}

function requireNew(newTarget, name) {
  if (newTarget === undefined) throw new TypeError(`Constructor Intl.${name} requires 'new'`);
}

const NUMBERING_ZERO = {
  '٠': 'arab', '۰': 'arabext', '০': 'beng', '०': 'deva', '૦': 'gujr', '੦': 'guru', '೦': 'knda', '០': 'khmr',
  '൦': 'mlym', '၀': 'mymr', '୦': 'orya', '௦': 'tamldec', '౦': 'telu', '๐': 'thai', '༠': 'tibt', '໐': 'laoo',
};
const numberingCache = new Map();
function numberingSystemOf(locale) {
  let nu = numberingCache.get(locale);
  if (nu === undefined) {
    const zero = op_intl_number(locale, '', 0, false);
    nu = NUMBERING_ZERO[zero] || 'latn';
    numberingCache.set(locale, nu);
  }
  return nu;
}

let numberingSystems;
function validNumberingSystem(nu) {
  if (!numberingSystems) numberingSystems = new Set(op_intl_values('numberingSystem'));
  return numberingSystems.has(nu) && !['finance', 'native', 'traditio'].includes(nu);
}

// 3. Number formatting.
const SANCTIONED_UNITS = [
  'acre', 'bit', 'byte', 'celsius', 'centimeter', 'day', 'degree', 'fahrenheit', 'fluid-ounce', 'foot', 'gallon',
  'gigabit', 'gigabyte', 'gram', 'hectare', 'hour', 'inch', 'kilobit', 'kilobyte', 'kilogram', 'kilometer', 'liter',
  'megabit', 'megabyte', 'meter', 'microsecond', 'mile', 'mile-scandinavian', 'milliliter', 'millimeter',
  'millisecond', 'minute', 'month', 'nanosecond', 'ounce', 'percent', 'petabyte', 'pound', 'second', 'stone',
  'terabit', 'terabyte', 'week', 'yard', 'year',
];

function isWellFormedUnit(unit) {
  if (SANCTIONED_UNITS.includes(unit)) return true;
  const i = unit.indexOf('-per-');
  return i > 0 && SANCTIONED_UNITS.includes(unit.slice(0, i)) && SANCTIONED_UNITS.includes(unit.slice(i + 5));
}

const ROUNDING_INCREMENTS = [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000];
const ROUNDING_MODES = ['ceil', 'floor', 'expand', 'trunc', 'halfCeil', 'halfFloor', 'halfExpand', 'halfTrunc', 'halfEven'];
const ICU_ROUNDING = {
  ceil: 'ceiling', floor: 'floor', expand: 'up', trunc: 'down', halfCeil: 'half-ceiling', halfFloor: 'half-floor',
  halfExpand: 'half-up', halfTrunc: 'half-down', halfEven: 'half-even',
};

// Reads the digit options into `s` (minimumIntegerDigits, fraction and significant digits, rounding).
function setDigitOptions(s, options, mnfdDefault, mxfdDefault, notation, service) {
  const mnid = getNumberOption(options, 'minimumIntegerDigits', 1, 21, 1);
  const mnfd = options.minimumFractionDigits;
  const mxfd = options.maximumFractionDigits;
  const mnsd = options.minimumSignificantDigits;
  const mxsd = options.maximumSignificantDigits;
  s.minimumIntegerDigits = mnid;
  const increment = getNumberOption(options, 'roundingIncrement', 1, 5000, 1);
  if (!ROUNDING_INCREMENTS.includes(increment)) throw new RangeError('roundingIncrement value is out of range.');
  const roundingMode = getOption(options, 'roundingMode', 'string', ROUNDING_MODES, 'halfExpand', service);
  const priority = getOption(options, 'roundingPriority', 'string', ['auto', 'morePrecision', 'lessPrecision'], 'auto', service);
  const trailing = getOption(options, 'trailingZeroDisplay', 'string', ['auto', 'stripIfInteger'], 'auto', service);
  if (increment !== 1) mxfdDefault = mnfdDefault;
  s.roundingIncrement = increment;
  s.roundingMode = roundingMode;
  s.trailingZeroDisplay = trailing;
  const hasSd = mnsd !== undefined || mxsd !== undefined;
  const hasFd = mnfd !== undefined || mxfd !== undefined;
  let needSd = true;
  let needFd = true;
  if (priority === 'auto') {
    needSd = hasSd;
    if (needSd || (!hasFd && notation === 'compact')) needFd = false;
  }
  if (needSd) {
    if (hasSd) {
      s.minimumSignificantDigits = defaultNumberOption(mnsd, 1, 21, 1, 'minimumSignificantDigits');
      s.maximumSignificantDigits = defaultNumberOption(mxsd, s.minimumSignificantDigits, 21, 21, 'maximumSignificantDigits');
    } else {
      s.minimumSignificantDigits = 1;
      s.maximumSignificantDigits = 21;
    }
  }
  if (needFd) {
    if (hasFd) {
      let lo = defaultNumberOption(mnfd, 0, 100, undefined, 'minimumFractionDigits');
      let hi = defaultNumberOption(mxfd, 0, 100, undefined, 'maximumFractionDigits');
      if (lo === undefined) lo = Math.min(mnfdDefault, hi);
      else if (hi === undefined) hi = Math.max(mxfdDefault, lo);
      else if (lo > hi) throw new RangeError('maximumFractionDigits value is out of range.');
      s.minimumFractionDigits = lo;
      s.maximumFractionDigits = hi;
    } else {
      s.minimumFractionDigits = mnfdDefault;
      s.maximumFractionDigits = mxfdDefault;
    }
  }
  if (!needSd && !needFd) {
    s.minimumFractionDigits = 0;
    s.maximumFractionDigits = 0;
    s.minimumSignificantDigits = 1;
    s.maximumSignificantDigits = 2;
    s.roundingType = 'morePrecision';
    s.roundingPriority = 'morePrecision';
    s.compactRounding = true;
  } else if (priority === 'auto') {
    s.roundingType = needSd ? 'significantDigits' : 'fractionDigits';
    s.roundingPriority = 'auto';
  } else {
    s.roundingType = priority;
    s.roundingPriority = priority;
  }
  if (increment !== 1) {
    if (s.roundingType !== 'fractionDigits') {
      throw new TypeError(`${service} does not support roundingIncrement with roundingPriority or significant digits`);
    }
    if (s.maximumFractionDigits !== s.minimumFractionDigits) {
      throw new RangeError('maximumFractionDigits value is out of range.');
    }
  }
}

function precisionStem(s) {
  const fraction = () => {
    if (s.maximumFractionDigits === 0) return 'precision-integer';
    return '.' + '0'.repeat(s.minimumFractionDigits) + '#'.repeat(s.maximumFractionDigits - s.minimumFractionDigits);
  };
  const significant = () => '@'.repeat(s.minimumSignificantDigits) + '#'.repeat(s.maximumSignificantDigits - s.minimumSignificantDigits);
  let stem;
  if (s.compactRounding) return s.trailingZeroDisplay === 'stripIfInteger' ? '' : '';
  if (s.roundingIncrement !== 1) {
    const digits = s.maximumFractionDigits;
    let inc = String(s.roundingIncrement);
    if (digits > 0) {
      inc = inc.padStart(digits + 1, '0');
      inc = inc.slice(0, inc.length - digits) + '.' + inc.slice(inc.length - digits);
    }
    stem = `precision-increment/${inc}`;
  } else if (s.roundingType === 'significantDigits') {
    stem = significant();
  } else if (s.roundingType === 'fractionDigits') {
    stem = fraction();
  } else {
    const f = s.maximumFractionDigits === 0 ? '.' : fraction();
    stem = `${f === 'precision-integer' ? '.' : f}/${significant()}${s.roundingType === 'morePrecision' ? 'r' : 's'}`;
  }
  if (s.trailingZeroDisplay === 'stripIfInteger') stem += '/w';
  return stem;
}

function numberSkeleton(s) {
  const out = [];
  if (s.style === 'currency') {
    out.push(`currency/${s.currency}`);
    if (s.currencyDisplay === 'code') out.push('unit-width-iso-code');
    else if (s.currencyDisplay === 'name') out.push('unit-width-full-name');
    else if (s.currencyDisplay === 'narrowSymbol') out.push('unit-width-narrow');
  } else if (s.style === 'percent') {
    out.push('percent', 'scale/100');
  } else if (s.style === 'unit') {
    out.push(s.unit === 'percent' ? 'percent' : `unit/${s.unit}`);
    out.push(s.unitDisplay === 'long' ? 'unit-width-full-name' : s.unitDisplay === 'narrow' ? 'unit-width-narrow' : 'unit-width-short');
  }
  if (s.notation === 'scientific') out.push('scientific');
  else if (s.notation === 'engineering') out.push('engineering');
  else if (s.notation === 'compact') out.push(s.compactDisplay === 'long' ? 'compact-long' : 'compact-short');
  if (s.minimumIntegerDigits > 1) out.push(`integer-width/*${'0'.repeat(s.minimumIntegerDigits)}`);
  const p = precisionStem(s);
  if (p) out.push(p);
  out.push(`rounding-mode-${ICU_ROUNDING[s.roundingMode]}`);
  if (s.useGrouping === false) out.push('group-off');
  else if (s.useGrouping === 'min2') out.push('group-min2');
  else if (s.useGrouping === 'always') out.push('group-on-aligned');
  const accounting = s.currencySign === 'accounting';
  const sign = {
    auto: accounting ? 'sign-accounting' : '',
    always: accounting ? 'sign-accounting-always' : 'sign-always',
    never: 'sign-never',
    exceptZero: accounting ? 'sign-accounting-except-zero' : 'sign-except-zero',
    negative: accounting ? 'sign-accounting-negative' : 'sign-negative',
  }[s.signDisplay];
  if (sign) out.push(sign);
  if (s.numberingSystemExplicit) out.push(`numbering-system/${s.numberingSystem}`);
  return out.join(' ');
}

const NUMBER_FIELDS = ['integer', 'fraction', 'decimal', 'exponentSeparator', 'exponentMinusSign', 'exponentInteger',
  'group', 'currency', 'percentSign', 'percentSign', 'sign', 'unit', 'compact', 'approximatelySign'];

// Turns ICU's field positions into Intl parts: nested fields win over the spans that hold them, and the
// text between fields is a literal.
function numberParts(text, positions, value, extra) {
  const types = new Array(text.length).fill('literal');
  const spans = [];
  for (let i = 0; i < positions.length; i += 4) {
    if (positions[i] !== 2) continue;
    spans.push([positions[i + 1], positions[i + 2], positions[i + 3]]);
  }
  spans.sort((a, b) => (b[2] - b[1]) - (a[2] - a[1]));
  for (const [field, start, end] of spans) {
    let type = NUMBER_FIELDS[field] || 'literal';
    if (type === 'sign') type = text[start] === '+' ? 'plusSign' : 'minusSign';
    if (type === 'exponentMinusSign' && text[start] === '+') type = 'exponentPlusSign';
    if (type === 'integer' && typeof value === 'number') {
      if (Number.isNaN(value)) type = 'nan';
      else if (!Number.isFinite(value)) type = 'infinity';
    }
    for (let k = start; k < end; k++) types[k] = type;
  }
  const parts = [];
  let start = 0;
  for (let k = 1; k <= text.length; k++) {
    if (k === text.length || types[k] !== types[start] || types[k] === 'group' || types[start] === 'group') {
      if (k > start) {
        const part = { type: types[start], value: text.slice(start, k) };
        if (extra) Object.assign(part, extra);
        parts.push(part);
      }
      start = k;
    }
  }
  return parts;
}

const DECIMAL = /^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?\s*$/i;

// The value as the ops take it: a double, or a decimal string for BigInt, exact strings and -0.
function numericArg(x) {
  if (typeof x === 'bigint') return x.toString();
  if (typeof x === 'string' && DECIMAL.test(x)) {
    const t = x.trim();
    return Number(t) === 0 && t.startsWith('-') ? '-0' : t;
  }
  if (typeof x === 'object' && x !== null) x = Number(x);
  const n = typeof x === 'number' ? x : Number(x);
  if (Number.isNaN(n)) return 'NaN';
  if (n === Infinity) return 'Infinity';
  if (n === -Infinity) return '-Infinity';
  if (Object.is(n, -0)) return '-0';
  return n;
}

function plainValue(x) {
  if (typeof x === 'bigint') return x;
  return typeof x === 'string' && DECIMAL.test(x) ? Number(x) : Number(x);
}

const currencyDigitsCache = new Map();
function currencyDigits(code) {
  let d = currencyDigitsCache.get(code);
  if (d === undefined) {
    d = op_intl_values('currencyDigits', code);
    currencyDigitsCache.set(code, d);
  }
  return d;
}

function NumberFormat(locales, options) {
  const S = 'Intl.NumberFormat';
  const target = new.target === undefined ? NumberFormat : new.target;
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const nu = typeOption(options, 'numberingSystem', S);
  const r = resolveLocale(requested, ['nu'], (k, v) => validNumberingSystem(v));
  const s = { brand: 'NumberFormat', locale: r.locale };
  if (nu !== undefined && validNumberingSystem(nu)) {
    s.numberingSystem = nu;
    s.numberingSystemExplicit = true;
    s.locale = r.base;
  } else if (r.keywords.nu) {
    s.numberingSystem = r.keywords.nu;
  } else {
    s.numberingSystem = numberingSystemOf(r.base);
  }
  s.style = getOption(options, 'style', 'string', ['decimal', 'percent', 'currency', 'unit'], 'decimal', S);
  let currency = getOption(options, 'currency', 'string', undefined, undefined, S);
  if (currency !== undefined && !/^[a-z]{3}$/i.test(currency)) throw new RangeError(`Invalid currency code : ${currency}`);
  const currencyDisplay = getOption(options, 'currencyDisplay', 'string', ['code', 'symbol', 'narrowSymbol', 'name'], 'symbol', S);
  const currencySign = getOption(options, 'currencySign', 'string', ['standard', 'accounting'], 'standard', S);
  const unit = getOption(options, 'unit', 'string', undefined, undefined, S);
  if (unit !== undefined && !isWellFormedUnit(unit)) {
    throw new RangeError(`Invalid unit argument for Intl.NumberFormat() '${unit}'`);
  }
  const unitDisplay = getOption(options, 'unitDisplay', 'string', ['short', 'narrow', 'long'], 'short', S);
  if (s.style === 'currency') {
    if (currency === undefined) throw new TypeError('Currency code is required with currency style.');
    s.currency = currency.toUpperCase();
    s.currencyDisplay = currencyDisplay;
    s.currencySign = currencySign;
  }
  if (s.style === 'unit') {
    if (unit === undefined) throw new TypeError("Invalid unit argument for Intl.NumberFormat() ''");
    s.unit = unit;
    s.unitDisplay = unitDisplay;
  }
  s.notation = getOption(options, 'notation', 'string', ['standard', 'scientific', 'engineering', 'compact'], 'standard', S);
  let mnfd = 0;
  let mxfd = 3;
  if (s.style === 'currency' && s.notation === 'standard') {
    mnfd = mxfd = currencyDigits(s.currency);
  } else if (s.style === 'percent' || (s.style === 'currency')) {
    mnfd = 0;
    mxfd = 0;
  }
  setDigitOptions(s, options, mnfd, mxfd, s.notation, S);
  s.compactDisplay = getOption(options, 'compactDisplay', 'string', ['short', 'long'], 'short', S);
  const groupingDefault = s.notation === 'compact' ? 'min2' : 'auto';
  let grouping = options.useGrouping;
  if (grouping === undefined) grouping = groupingDefault;
  else if (grouping === true) grouping = 'always';
  else if (!grouping) grouping = false;
  else {
    grouping = String(grouping);
    if (grouping === 'true' || grouping === 'false') grouping = groupingDefault;
    else if (!['min2', 'auto', 'always'].includes(grouping)) {
      throw new RangeError(`Value ${grouping} out of range for Intl.NumberFormat options property useGrouping`);
    }
  }
  s.useGrouping = grouping;
  s.signDisplay = getOption(options, 'signDisplay', 'string', ['auto', 'never', 'always', 'exceptZero', 'negative'], 'auto', S);
  s.skeleton = numberSkeleton(s);
  const obj = Object.create(target.prototype);
  slots.set(obj, s);
  return obj;
}

function formatNumberWith(s, x, parts) {
  if (parts) {
    const [text, pos] = op_intl_number(s.locale, s.skeleton, numericArg(x), true);
    return numberParts(text, pos, plainValue(x));
  }
  return op_intl_number(s.locale, s.skeleton, numericArg(x), false);
}

function toIntlMathematicalValue(x) {
  if (typeof x === 'bigint' || typeof x === 'string') return x;
  if (typeof x === 'object' && x !== null) {
    const p = typeof x.valueOf === 'function' ? x.valueOf() : x;
    if (typeof p === 'bigint' || typeof p === 'string') return p;
  }
  return Number(x);
}

defineMethods(NumberFormat.prototype, {
  get format() {
    const s = slotOf(this, 'NumberFormat', 'get Intl.NumberFormat.prototype.format');
    if (!s.bound) {
      s.bound = (x) => formatNumberWith(s, toIntlMathematicalValue(x), false);
      Object.defineProperty(s.bound, 'name', { value: '' });
    }
    return s.bound;
  },
  formatToParts(x) {
    const s = slotOf(this, 'NumberFormat', 'Intl.NumberFormat.prototype.formatToParts');
    return formatNumberWith(s, toIntlMathematicalValue(x), true);
  },
  formatRange(start, end) {
    const s = slotOf(this, 'NumberFormat', 'Intl.NumberFormat.prototype.formatRange');
    const [a, b] = rangeArgs(start, end);
    return op_intl_number_range(s.locale, s.skeleton, a, b, false);
  },
  formatRangeToParts(start, end) {
    const s = slotOf(this, 'NumberFormat', 'Intl.NumberFormat.prototype.formatRangeToParts');
    const [a, b] = rangeArgs(start, end);
    const [text, pos] = op_intl_number_range(s.locale, s.skeleton, a, b, true);
    const spans = [];
    for (let i = 0; i < pos.length; i += 4) if (pos[i] === 0x1002) spans.push([pos[i + 1], pos[i + 2], pos[i + 3]]);
    const parts = numberParts(text, pos, undefined);
    let at = 0;
    for (const part of parts) {
      part.source = 'shared';
      for (const [which, x, y] of spans) if (at >= x && at < y) part.source = which === 0 ? 'startRange' : 'endRange';
      at += part.value.length;
    }
    return parts;
  },
  resolvedOptions() {
    const s = slotOf(this, 'NumberFormat', 'Intl.NumberFormat.prototype.resolvedOptions');
    const o = { locale: s.locale, numberingSystem: s.numberingSystem, style: s.style };
    if (s.style === 'currency') Object.assign(o, { currency: s.currency, currencyDisplay: s.currencyDisplay, currencySign: s.currencySign });
    if (s.style === 'unit') Object.assign(o, { unit: s.unit, unitDisplay: s.unitDisplay });
    o.minimumIntegerDigits = s.minimumIntegerDigits;
    digitsInto(o, s);
    o.useGrouping = s.useGrouping;
    o.notation = s.notation;
    if (s.notation === 'compact') o.compactDisplay = s.compactDisplay;
    o.signDisplay = s.signDisplay;
    o.roundingMode = s.roundingMode;
    o.roundingIncrement = s.roundingIncrement;
    o.trailingZeroDisplay = s.trailingZeroDisplay;
    o.roundingPriority = s.roundingPriority;
    return o;
  },
});

function rangeArgs(start, end, names = ['start', 'end']) {
  if (start === undefined) throw new TypeError(`Invalid ${names[0]} : undefined`);
  if (end === undefined) throw new TypeError(`Invalid ${names[1]} : undefined`);
  const a = numericArg(toIntlMathematicalValue(start));
  const b = numericArg(toIntlMathematicalValue(end));
  if (a === 'NaN') throw new RangeError(`Invalid ${names[0]} : ${String(start)}`);
  if (b === 'NaN') throw new RangeError(`Invalid ${names[1]} : ${String(end)}`);
  return [a, b];
}

function digitsInto(o, s) {
  if (s.compactRounding) {
    Object.assign(o, { minimumSignificantDigits: 1, maximumSignificantDigits: 2, minimumFractionDigits: 0, maximumFractionDigits: 0 });
    return;
  }
  if (s.roundingType !== 'significantDigits') {
    o.minimumFractionDigits = s.minimumFractionDigits;
    o.maximumFractionDigits = s.maximumFractionDigits;
  }
  if (s.roundingType !== 'fractionDigits') {
    o.minimumSignificantDigits = s.minimumSignificantDigits;
    o.maximumSignificantDigits = s.maximumSignificantDigits;
  }
}
setTag(NumberFormat.prototype, 'Intl.NumberFormat');

// 4. Plural rules.
function PluralRules(locales, options) {
  requireNew(new.target, 'PluralRules');
  const S = 'Intl.PluralRules';
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const type = getOption(options, 'type', 'string', ['cardinal', 'ordinal'], 'cardinal', S);
  const r = resolveLocale(requested, []);
  const s = { brand: 'PluralRules', locale: r.locale, type, style: 'decimal', notation: 'standard', useGrouping: false,
    signDisplay: 'auto' };
  setDigitOptions(s, options, 0, 3, 'standard', S);
  s.skeleton = numberSkeleton(s);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, s);
  return obj;
}

const PLURAL_ORDER = ['zero', 'one', 'two', 'few', 'many', 'other'];
defineMethods(PluralRules.prototype, {
  select(n) {
    const s = slotOf(this, 'PluralRules', 'Intl.PluralRules.prototype.select');
    return op_intl_plural(s.locale, s.type, s.skeleton, numericArg(Number(n)));
  },
  selectRange(start, end) {
    const s = slotOf(this, 'PluralRules', 'Intl.PluralRules.prototype.selectRange');
    const [a, b] = rangeArgs(start, end, ['startRange', 'endRange']);
    return op_intl_plural_range(s.locale, s.type, s.skeleton, a, b);
  },
  resolvedOptions() {
    const s = slotOf(this, 'PluralRules', 'Intl.PluralRules.prototype.resolvedOptions');
    const o = { locale: s.locale, type: s.type, minimumIntegerDigits: s.minimumIntegerDigits };
    digitsInto(o, s);
    const cats = op_intl_plural(s.locale, s.type, s.skeleton);
    o.pluralCategories = cats.filter((c) => c !== 'other').sort().concat(cats.includes('other') ? ['other'] : []);
    void PLURAL_ORDER;
    return o;
  },
});
setTag(PluralRules.prototype, 'Intl.PluralRules');

// 5. Collation.
function Collator(locales, options) {
  const S = 'Intl.Collator';
  const target = new.target === undefined ? Collator : new.target;
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  const usage = getOption(options, 'usage', 'string', ['sort', 'search'], 'sort', S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const collation = typeOption(options, 'collation', S);
  let numeric = getOption(options, 'numeric', 'boolean', undefined, undefined, S);
  let caseFirst = getOption(options, 'caseFirst', 'string', ['upper', 'lower', 'false'], undefined, S);
  const r = resolveLocale(requested, ['co', 'kf', 'kn'], (k, v) => {
    if (k === 'kn') return v === 'true' || v === 'false';
    if (k === 'kf') return ['upper', 'lower', 'false'].includes(v);
    return !['standard', 'search'].includes(v);
  });
  if (numeric === undefined && r.keywords.kn !== undefined) numeric = r.keywords.kn === 'true';
  if (caseFirst === undefined && r.keywords.kf !== undefined) caseFirst = r.keywords.kf;
  const s = { brand: 'Collator', locale: r.locale, usage };
  s.sensitivity = getOption(options, 'sensitivity', 'string', ['base', 'accent', 'case', 'variant'], 'variant', S);
  s.ignorePunctuation = getOption(options, 'ignorePunctuation', 'boolean', undefined, /^th\b/.test(r.base), S);
  s.collation = collation !== undefined && !['standard', 'search'].includes(collation) && collation !== 'default' ? collation : r.keywords.co || 'default';
  s.numeric = numeric === undefined ? false : numeric;
  s.caseFirst = caseFirst === undefined ? 'false' : caseFirst;
  let loc = r.base;
  if (s.collation !== 'default') loc += `-u-co-${s.collation}`;
  s.icuLocale = loc;
  s.settings = `${usage},${s.sensitivity},${s.ignorePunctuation},${s.numeric},${caseFirst === undefined ? '' : caseFirst}`;
  const obj = Object.create(target.prototype);
  slots.set(obj, s);
  return obj;
}

function compareWith(s, x, y) {
  const a = String(x);
  const b = String(y);
  if (a === b) return 0;
  return op_intl_compare(s.icuLocale, s.settings, a, b);
}

defineMethods(Collator.prototype, {
  get compare() {
    const s = slotOf(this, 'Collator', 'get Intl.Collator.prototype.compare');
    if (!s.bound) {
      s.bound = (x, y) => compareWith(s, x, y);
      Object.defineProperty(s.bound, 'name', { value: '' });
    }
    return s.bound;
  },
  resolvedOptions() {
    const s = slotOf(this, 'Collator', 'Intl.Collator.prototype.resolvedOptions');
    return {
      locale: s.locale, usage: s.usage, sensitivity: s.sensitivity, ignorePunctuation: s.ignorePunctuation,
      collation: s.collation, numeric: s.numeric, caseFirst: s.caseFirst,
    };
  },
});
setTag(Collator.prototype, 'Intl.Collator');

// 6. Date and time formatting.
const COMPONENTS = [
  ['weekday', ['narrow', 'short', 'long']],
  ['era', ['narrow', 'short', 'long']],
  ['year', ['2-digit', 'numeric']],
  ['month', ['2-digit', 'numeric', 'narrow', 'short', 'long']],
  ['day', ['2-digit', 'numeric']],
  ['dayPeriod', ['narrow', 'short', 'long']],
  ['hour', ['2-digit', 'numeric']],
  ['minute', ['2-digit', 'numeric']],
  ['second', ['2-digit', 'numeric']],
  ['fractionalSecondDigits', null],
  ['timeZoneName', ['short', 'long', 'shortOffset', 'longOffset', 'shortGeneric', 'longGeneric']],
];

const SKELETON = {
  weekday: { narrow: 'EEEEE', short: 'EEE', long: 'EEEE' },
  era: { narrow: 'GGGGG', short: 'G', long: 'GGGG' },
  year: { '2-digit': 'yy', numeric: 'y' },
  month: { '2-digit': 'MM', numeric: 'M', narrow: 'MMMMM', short: 'MMM', long: 'MMMM' },
  day: { '2-digit': 'dd', numeric: 'd' },
  dayPeriod: { narrow: 'BBBBB', short: 'B', long: 'BBBB' },
  minute: { '2-digit': 'mm', numeric: 'm' },
  second: { '2-digit': 'ss', numeric: 's' },
  timeZoneName: { short: 'z', long: 'zzzz', shortOffset: 'O', longOffset: 'OOOO', shortGeneric: 'v', longGeneric: 'vvvv' },
};
const HOUR_CHAR = { h11: 'K', h12: 'h', h23: 'H', h24: 'k' };

let defaultZone;
function defaultTimeZone() {
  if (defaultZone === undefined) {
    const tz = op_intl_timezone();
    defaultZone = tz === null ? 'UTC' : canonicalZoneName(tz);
  }
  return defaultZone;
}

function canonicalZoneName(tz) {
  if (/^(?:etc\/)?(?:utc|gmt|uct|zulu|universal|greenwich)$/i.test(tz) || /^etc\/(?:utc|gmt)[+-]?0$/i.test(tz)) return 'UTC';
  return tz;
}

const zoneCache = new Map();
let zonesByLowerName;
// The canonical name of a time zone, as Node reports it: the zone database's canonical ID for any of its
// names, matched without regard to case, and "UTC" for the names of UTC.
function resolveTimeZone(tz) {
  if (tz === undefined) return defaultTimeZone();
  const name = String(tz);
  let c = zoneCache.get(name);
  if (c === undefined) {
    let canon = /^[\w/+-]+$/.test(name) ? op_intl_timezone(name) : null;
    if (canon === null && /^[\w/+-]+$/.test(name)) {
      if (!zonesByLowerName) {
        zonesByLowerName = new Map();
        for (const id of op_intl_values('anyTimeZone')) zonesByLowerName.set(id.toLowerCase(), id);
      }
      const proper = zonesByLowerName.get(name.toLowerCase());
      if (proper !== undefined) canon = op_intl_timezone(proper);
    }
    if (canon === null) throw new RangeError(`Invalid time zone specified: ${name}`);
    c = canonicalZoneName(canon);
    if (zoneCache.size > 500) zoneCache.clear();
    zoneCache.set(name, c);
  }
  return c;
}

// Reads a pattern back into the components it shows (for resolvedOptions).
function patternComponents(pattern) {
  const out = {};
  const re = /'(?:[^']|'')*'|([a-zA-Z])\1*/g;
  let m;
  while ((m = re.exec(pattern)) !== null) {
    if (!m[1]) continue;
    const c = m[1];
    const n = m[0].length;
    const text = n >= 5 ? 'narrow' : n === 4 ? 'long' : 'short';
    switch (c) {
      case 'G': out.era = text; break;
      case 'y': case 'Y': case 'u': out.year = n === 2 ? '2-digit' : 'numeric'; break;
      case 'M': case 'L': out.month = n === 1 ? 'numeric' : n === 2 ? '2-digit' : text; break;
      case 'd': out.day = n === 2 ? '2-digit' : 'numeric'; break;
      case 'E': case 'c': case 'e': out.weekday = text; break;
      case 'h': case 'H': case 'k': case 'K': out.hour = n === 2 ? '2-digit' : 'numeric'; break;
      case 'm': out.minute = n === 2 ? '2-digit' : 'numeric'; break;
      case 's': out.second = n === 2 ? '2-digit' : 'numeric'; break;
      case 'S': out.fractionalSecondDigits = n; break;
      case 'B': case 'b': out.dayPeriod = text; break;
      case 'z': out.timeZoneName = n === 4 ? 'long' : 'short'; break;
      case 'O': out.timeZoneName = n === 4 ? 'longOffset' : 'shortOffset'; break;
      case 'v': out.timeZoneName = n === 4 ? 'longGeneric' : 'shortGeneric'; break;
      case 'V': case 'Z': case 'x': case 'X': out.timeZoneName = 'short'; break;
    }
  }
  return out;
}

function patternHourCycle(pattern) {
  const m = /(?:^|[^'])(?:'(?:[^']|'')*')*?[^']*?([hHkK])/.exec(pattern.replace(/'(?:[^']|'')*'/g, ''));
  if (!m) return undefined;
  return { K: 'h11', h: 'h12', H: 'h23', k: 'h24' }[m[1]];
}

function replaceHourCycle(pattern, hc) {
  const ch = HOUR_CHAR[hc];
  let out = '';
  let quoted = false;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === "'") quoted = !quoted;
    out += !quoted && 'hHkK'.includes(c) ? ch : c;
  }
  if (hc === 'h23' || hc === 'h24') out = out.replace(/\s*\b[aBb]+\b\s*/g, (m) => (m.trim() === m ? '' : ' ')).trim();
  return out;
}

function DateTimeFormat(locales, options) {
  const target = new.target === undefined ? DateTimeFormat : new.target;
  const obj = Object.create(target.prototype);
  slots.set(obj, createDateTimeFormat(locales, options, 'any', 'date'));
  return obj;
}

function createDateTimeFormat(locales, options, required, defaults) {
  const S = 'Intl.DateTimeFormat';
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const calendar = typeOption(options, 'calendar', S);
  const nu = typeOption(options, 'numberingSystem', S);
  const hour12 = getOption(options, 'hour12', 'boolean', undefined, undefined, S);
  let hourCycle = getOption(options, 'hourCycle', 'string', ['h11', 'h12', 'h23', 'h24'], undefined, S);
  if (hour12 !== undefined) hourCycle = null;
  const r = resolveLocale(requested, ['ca', 'hc', 'nu'], (k, v) => {
    if (k === 'hc') return ['h11', 'h12', 'h23', 'h24'].includes(v);
    if (k === 'nu') return validNumberingSystem(v);
    return v === 'gregory' || v === 'iso8601' || TYPE_ID.test(v);
  });
  const s = { brand: 'DateTimeFormat', locale: r.locale };
  s.calendar = calendar !== undefined ? calendar : r.keywords.ca || defaultCalendar(r.base);
  if (nu !== undefined && validNumberingSystem(nu)) s.numberingSystem = nu;
  else s.numberingSystem = r.keywords.nu || numberingSystemOf(r.base);
  let icuLocale = r.base;
  const ext = [];
  if (s.calendar !== defaultCalendar(r.base)) ext.push(`ca-${s.calendar}`);
  if (s.numberingSystem !== numberingSystemOf(r.base)) ext.push(`nu-${s.numberingSystem}`);
  if (ext.length) icuLocale += `-u-${ext.join('-')}`;
  s.icuLocale = icuLocale;
  s.timeZone = resolveTimeZone(options.timeZone);
  const opt = {};
  for (const [prop, values] of COMPONENTS) {
    if (prop === 'fractionalSecondDigits') opt[prop] = getNumberOption(options, prop, 1, 3, undefined);
    else opt[prop] = getOption(options, prop, 'string', values, undefined, S);
  }
  getOption(options, 'formatMatcher', 'string', ['basic', 'best fit'], 'best fit', S);
  const dateStyle = getOption(options, 'dateStyle', 'string', ['full', 'long', 'medium', 'short'], undefined, S);
  const timeStyle = getOption(options, 'timeStyle', 'string', ['full', 'long', 'medium', 'short'], undefined, S);
  let hc = r.keywords.hc;
  if (hourCycle) hc = hourCycle;
  // The locale's own hour cycle, from its data.
  const [, localeCycle] = op_intl_date_pattern(icuLocale, 'j', '', '');
  if (hour12 !== undefined) {
    hc = hour12 ? (localeCycle === 'h11' || localeCycle === 'h23' ? 'h11' : 'h12')
      : (localeCycle === 'h11' || localeCycle === 'h23' ? 'h23' : 'h24');
  }
  let pattern;
  if (dateStyle !== undefined || timeStyle !== undefined) {
    for (const [prop] of COMPONENTS) {
      if (opt[prop] !== undefined) throw new TypeError(`Can't set option ${prop} when ${dateStyle !== undefined ? 'dateStyle' : 'timeStyle'} is used`);
    }
    if (required === 'date' && timeStyle !== undefined) throw new TypeError('Invalid option : timeStyle');
    if (required === 'time' && dateStyle !== undefined) throw new TypeError('Invalid option : dateStyle');
    s.dateStyle = dateStyle;
    s.timeStyle = timeStyle;
    [pattern] = op_intl_date_pattern(icuLocale, '', dateStyle || '', timeStyle || '');
    if (timeStyle !== undefined && hc !== undefined && hc !== patternHourCycle(pattern)) {
      pattern = patternForHourCycle(icuLocale, pattern, hc);
    }
  } else {
    let needDefaults = true;
    if (required === 'date' || required === 'any') {
      for (const p of ['weekday', 'year', 'month', 'day']) if (opt[p] !== undefined) needDefaults = false;
    }
    if (required === 'time' || required === 'any') {
      for (const p of ['dayPeriod', 'hour', 'minute', 'second', 'fractionalSecondDigits']) if (opt[p] !== undefined) needDefaults = false;
    }
    if (needDefaults && (defaults === 'date' || defaults === 'all')) opt.year = opt.month = opt.day = 'numeric';
    if (needDefaults && (defaults === 'time' || defaults === 'all')) opt.hour = opt.minute = opt.second = 'numeric';
    let skeleton = '';
    for (const [prop] of COMPONENTS) {
      const v = opt[prop];
      if (v === undefined) continue;
      if (prop === 'hour') {
        const ch = HOUR_CHAR[hc || localeCycle] || 'j';
        skeleton += v === '2-digit' ? ch + ch : ch;
      } else if (prop === 'fractionalSecondDigits') {
        skeleton += 'S'.repeat(v);
      } else {
        skeleton += SKELETON[prop][v];
      }
    }
    s.skeleton = skeleton;
    [pattern] = op_intl_date_pattern(icuLocale, skeleton, '', '');
    if (opt.hour !== undefined && hc !== undefined && hc !== patternHourCycle(pattern)) pattern = replaceHourCycle(pattern, hc);
  }
  s.pattern = pattern;
  s.hourCycle = patternHourCycle(pattern);
  if (s.hourCycle && hour12 === false && (hc === 'h24')) s.hourCycle = 'h24';
  if (!s.skeleton) s.skeleton = pattern.replace(/'(?:[^']|'')*'/g, '').replace(/[^a-zA-Z]/g, '');
  return s;
}

const calendarCache = new Map();
function defaultCalendar(locale) {
  let ca = calendarCache.get(locale);
  if (ca === undefined) {
    ca = op_intl_locale('calendar', locale);
    calendarCache.set(locale, ca);
  }
  return ca;
}

// The pattern for another hour cycle: the locale's best pattern for the same fields with that cycle's hour.
function patternForHourCycle(icuLocale, pattern, hc) {
  const ch = HOUR_CHAR[hc];
  const skeleton = pattern.replace(/'(?:[^']|'')*'/g, '').replace(/[^a-zA-Z]/g, '').replace(/[abB]/g, '')
    .replace(/[hHkKj]/g, ch);
  const [best] = op_intl_date_pattern(icuLocale, skeleton, '', '');
  return hc === patternHourCycle(best) ? best : replaceHourCycle(best, hc);
}

function timeValue(date) {
  const t = date === undefined ? Date.now() : Number(date);
  if (!Number.isFinite(t) || Math.abs(t) > 8.64e15) throw new RangeError('Invalid time value');
  return Math.trunc(t) + 0;
}

const DATE_FIELDS = {
  0: 'era', 1: 'year', 2: 'month', 3: 'day', 4: 'hour', 5: 'hour', 6: 'minute', 7: 'second', 8: 'fractionalSecond',
  9: 'weekday', 14: 'dayPeriod', 15: 'hour', 16: 'hour', 17: 'timeZoneName', 18: 'year', 19: 'weekday', 20: 'year',
  23: 'timeZoneName', 24: 'timeZoneName', 25: 'weekday', 26: 'month', 27: 'quarter', 28: 'quarter',
  29: 'timeZoneName', 30: 'yearName', 31: 'timeZoneName', 32: 'timeZoneName', 33: 'timeZoneName', 34: 'relatedYear',
  35: 'dayPeriod', 36: 'dayPeriod',
};

function datePartsOf(text, fields, source) {
  const parts = [];
  let at = 0;
  const push = (type, value) => {
    const part = { type, value };
    if (source) part.source = source(at);
    parts.push(part);
  };
  const spans = [];
  for (let i = 0; i < fields.length; i += 3) spans.push([fields[i], fields[i + 1], fields[i + 2]]);
  spans.sort((a, b) => a[1] - b[1]);
  for (const [field, start, end] of spans) {
    if (start < at) continue;
    if (start > at) push('literal', text.slice(at, start));
    at = start;
    push(DATE_FIELDS[field] || 'literal', text.slice(start, end));
    at = end;
  }
  if (at < text.length) push('literal', text.slice(at));
  return parts;
}

function formatDateWith(s, date, parts) {
  const t = timeValue(date);
  // Node writes a plain space where the locale data has U+202F (before the day period), in format's
  // output only: formatToParts keeps the data's character.
  if (!parts) return op_intl_date(s.icuLocale, s.pattern, s.timeZone, t, false).replace(/\u202f/g, ' ');
  const [text, fields] = op_intl_date(s.icuLocale, s.pattern, s.timeZone, t, true);
  return datePartsOf(text, fields);
}

defineMethods(DateTimeFormat.prototype, {
  get format() {
    const s = slotOf(this, 'DateTimeFormat', 'get Intl.DateTimeFormat.prototype.format');
    if (!s.bound) {
      s.bound = (date) => formatDateWith(s, date, false);
      Object.defineProperty(s.bound, 'name', { value: '' });
    }
    return s.bound;
  },
  formatToParts(date) {
    const s = slotOf(this, 'DateTimeFormat', 'Intl.DateTimeFormat.prototype.formatToParts');
    return formatDateWith(s, date, true);
  },
  formatRange(start, end) {
    const s = slotOf(this, 'DateTimeFormat', 'Intl.DateTimeFormat.prototype.formatRange');
    if (start === undefined || end === undefined) throw new TypeError('Invalid time value');
    return op_intl_date_range(s.icuLocale, s.skeleton, s.timeZone, timeValue(start), timeValue(end), false)
      .replace(/\u202f/g, ' ');
  },
  formatRangeToParts(start, end) {
    const s = slotOf(this, 'DateTimeFormat', 'Intl.DateTimeFormat.prototype.formatRangeToParts');
    if (start === undefined || end === undefined) throw new TypeError('Invalid time value');
    const [text, pos] = op_intl_date_range(s.icuLocale, s.skeleton, s.timeZone, timeValue(start), timeValue(end), true);
    const fields = [];
    const ranges = [];
    for (let i = 0; i < pos.length; i += 4) {
      if (pos[i] === 1) fields.push(pos[i + 1], pos[i + 2], pos[i + 3]);
      else if (pos[i] === 0x1005) ranges.push([pos[i + 1], pos[i + 2], pos[i + 3]]);
    }
    const source = (at) => {
      for (const [which, a, b] of ranges) if (at >= a && at < b) return which === 0 ? 'startRange' : 'endRange';
      return 'shared';
    };
    return datePartsOf(text, fields, source);
  },
  resolvedOptions() {
    const s = slotOf(this, 'DateTimeFormat', 'Intl.DateTimeFormat.prototype.resolvedOptions');
    const o = { locale: s.locale, calendar: s.calendar, numberingSystem: s.numberingSystem, timeZone: s.timeZone };
    const comps = patternComponents(s.pattern);
    if (s.hourCycle && (comps.hour !== undefined)) {
      o.hourCycle = s.hourCycle;
      o.hour12 = s.hourCycle === 'h11' || s.hourCycle === 'h12';
    }
    if (s.dateStyle !== undefined || s.timeStyle !== undefined) {
      if (s.dateStyle !== undefined) o.dateStyle = s.dateStyle;
      if (s.timeStyle !== undefined) o.timeStyle = s.timeStyle;
      return o;
    }
    for (const [prop] of COMPONENTS) if (comps[prop] !== undefined) o[prop] = comps[prop];
    return o;
  },
});
setTag(DateTimeFormat.prototype, 'Intl.DateTimeFormat');

// 7. Relative times, lists, display names.
const REL_UNITS = ['second', 'minute', 'hour', 'day', 'week', 'month', 'quarter', 'year'];

function RelativeTimeFormat(locales, options) {
  requireNew(new.target, 'RelativeTimeFormat');
  const S = 'Intl.RelativeTimeFormat';
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const nu = typeOption(options, 'numberingSystem', S);
  const r = resolveLocale(requested, ['nu'], (k, v) => validNumberingSystem(v));
  const s = { brand: 'RelativeTimeFormat', locale: r.locale };
  s.numberingSystem = nu !== undefined && validNumberingSystem(nu) ? nu : r.keywords.nu || numberingSystemOf(r.base);
  s.icuLocale = s.numberingSystem !== numberingSystemOf(r.base) ? `${r.base}-u-nu-${s.numberingSystem}` : r.base;
  s.style = getOption(options, 'style', 'string', ['long', 'short', 'narrow'], 'long', S);
  s.numeric = getOption(options, 'numeric', 'string', ['always', 'auto'], 'always', S);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, s);
  return obj;
}

function relUnit(unit, method) {
  const u = String(unit);
  const single = u.endsWith('s') ? u.slice(0, -1) : u;
  if (!REL_UNITS.includes(single)) throw new RangeError(`Invalid unit argument for ${method}() '${u}'`);
  return single;
}

const REL_NUMBER_TYPES = NUMBER_FIELDS;
defineMethods(RelativeTimeFormat.prototype, {
  format(value, unit) {
    const s = slotOf(this, 'RelativeTimeFormat', 'Intl.RelativeTimeFormat.prototype.format');
    const v = Number(value);
    const u = relUnit(unit, 'Intl.RelativeTimeFormat.prototype.format');
    if (!Number.isFinite(v)) throw new RangeError('Value need to be finite number for Intl.RelativeTimeFormat.prototype.format()');
    return op_intl_reltime(s.icuLocale, s.style, s.numeric, v, u, false);
  },
  formatToParts(value, unit) {
    const s = slotOf(this, 'RelativeTimeFormat', 'Intl.RelativeTimeFormat.prototype.formatToParts');
    const v = Number(value);
    const u = relUnit(unit, 'Intl.RelativeTimeFormat.prototype.formatToParts');
    if (!Number.isFinite(v)) throw new RangeError('Value need to be finite number for Intl.RelativeTimeFormat.prototype.formatToParts()');
    const [text, pos] = op_intl_reltime(s.icuLocale, s.style, s.numeric, v, u, true);
    const numberPos = [];
    for (let i = 0; i < pos.length; i += 4) if (pos[i] === 2) numberPos.push(...pos.slice(i, i + 4));
    if (numberPos.length === 0) return [{ type: 'literal', value: text }];
    const parts = numberParts(text, numberPos, v);
    void REL_NUMBER_TYPES;
    return parts.map((p) => (p.type === 'literal' ? p : { type: p.type, value: p.value, unit: u }))
      .filter((p) => !(p.type === 'minusSign' || p.type === 'plusSign'))
      .reduce((acc, p) => {
        const last = acc[acc.length - 1];
        if (last && last.type === 'literal' && p.type === 'literal') last.value += p.value;
        else acc.push(p);
        return acc;
      }, []);
  },
  resolvedOptions() {
    const s = slotOf(this, 'RelativeTimeFormat', 'Intl.RelativeTimeFormat.prototype.resolvedOptions');
    return { locale: s.locale, style: s.style, numeric: s.numeric, numberingSystem: s.numberingSystem };
  },
});
setTag(RelativeTimeFormat.prototype, 'Intl.RelativeTimeFormat');

function ListFormat(locales, options) {
  requireNew(new.target, 'ListFormat');
  const S = 'Intl.ListFormat';
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const r = resolveLocale(requested, []);
  const s = { brand: 'ListFormat', locale: r.locale };
  s.type = getOption(options, 'type', 'string', ['conjunction', 'disjunction', 'unit'], 'conjunction', S);
  s.style = getOption(options, 'style', 'string', ['long', 'short', 'narrow'], 'long', S);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, s);
  return obj;
}

function stringList(list) {
  if (list === undefined) return [];
  const out = [];
  for (const item of list) {
    if (typeof item !== 'string') throw new TypeError(`Iterable yielded ${describeValue(item)} which is not a string`);
    out.push(item);
  }
  return out;
}

function describeValue(v) {
  if (typeof v === 'symbol') return v.toString();
  if (Array.isArray(v)) return v.join(',');
  return typeof v === 'object' && v !== null ? '[object Object]' : String(v);
}

defineMethods(ListFormat.prototype, {
  format(list) {
    const s = slotOf(this, 'ListFormat', 'Intl.ListFormat.prototype.format');
    return op_intl_list(s.locale, s.type, s.style, stringList(list), false);
  },
  formatToParts(list) {
    const s = slotOf(this, 'ListFormat', 'Intl.ListFormat.prototype.formatToParts');
    const items = stringList(list);
    const [text, pos] = op_intl_list(s.locale, s.type, s.style, items, true);
    const spans = [];
    for (let i = 0; i < pos.length; i += 4) if (pos[i] === 3 && pos[i + 1] === 1) spans.push([pos[i + 2], pos[i + 3]]);
    spans.sort((a, b) => a[0] - b[0]);
    const parts = [];
    let at = 0;
    for (const [a, b] of spans) {
      if (a > at) parts.push({ type: 'literal', value: text.slice(at, a) });
      parts.push({ type: 'element', value: text.slice(a, b) });
      at = b;
    }
    if (at < text.length) parts.push({ type: 'literal', value: text.slice(at) });
    return parts;
  },
  resolvedOptions() {
    const s = slotOf(this, 'ListFormat', 'Intl.ListFormat.prototype.resolvedOptions');
    return { locale: s.locale, type: s.type, style: s.style };
  },
});
setTag(ListFormat.prototype, 'Intl.ListFormat');

function DisplayNames(locales, options) {
  requireNew(new.target, 'DisplayNames');
  const S = 'Intl.DisplayNames';
  const requested = canonicalizeLocaleList(locales);
  if (options === undefined || options === null) throw new TypeError('invalid_argument');
  options = Object(options);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const r = resolveLocale(requested, []);
  const s = { brand: 'DisplayNames', locale: r.locale };
  s.style = getOption(options, 'style', 'string', ['narrow', 'short', 'long'], 'long', S);
  s.type = getOption(options, 'type', 'string', ['language', 'region', 'script', 'currency', 'calendar', 'dateTimeField'], undefined, S);
  if (s.type === undefined) throw new TypeError('invalid_argument');
  s.fallback = getOption(options, 'fallback', 'string', ['code', 'none'], 'code', S);
  s.languageDisplay = getOption(options, 'languageDisplay', 'string', ['dialect', 'standard'], 'dialect', S);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, s);
  return obj;
}

const DATE_TIME_FIELDS = ['era', 'year', 'quarter', 'month', 'weekOfYear', 'weekday', 'day', 'dayPeriod', 'hour', 'minute', 'second', 'timeZoneName'];

function displayCode(type, code) {
  switch (type) {
    case 'language': {
      if (!TAG.test(code) || /-(?:[a-wyz]|x)-/i.test(code)) throw new RangeError('invalid_argument');
      return canonicalizeTag(code);
    }
    case 'region':
      if (!/^(?:[a-z]{2}|\d{3})$/i.test(code)) throw new RangeError('invalid_argument');
      return code.toUpperCase();
    case 'script':
      if (!/^[a-z]{4}$/i.test(code)) throw new RangeError('invalid_argument');
      return code[0].toUpperCase() + code.slice(1).toLowerCase();
    case 'currency':
      if (!/^[a-z]{3}$/i.test(code)) throw new RangeError('invalid_argument');
      return code.toUpperCase();
    case 'calendar':
      if (!TYPE_ID.test(code)) throw new RangeError('invalid_argument');
      return code.toLowerCase() === 'gregorian' ? 'gregory' : code.toLowerCase();
    default:
      if (!DATE_TIME_FIELDS.includes(code)) throw new RangeError('invalid_argument');
      return code;
  }
}

defineMethods(DisplayNames.prototype, {
  of(code) {
    const s = slotOf(this, 'DisplayNames', 'Intl.DisplayNames.prototype.of');
    const c = displayCode(s.type, String(code));
    const name = op_intl_display(s.locale, s.style, s.type, s.type === 'calendar' && c === 'gregory' ? 'gregorian' : c, s.languageDisplay);
    if (name === null) return s.fallback === 'code' ? String(code) : undefined;
    return name;
  },
  resolvedOptions() {
    const s = slotOf(this, 'DisplayNames', 'Intl.DisplayNames.prototype.resolvedOptions');
    const o = { locale: s.locale, style: s.style, type: s.type, fallback: s.fallback };
    if (s.type === 'language') o.languageDisplay = s.languageDisplay;
    return o;
  },
});
setTag(DisplayNames.prototype, 'Intl.DisplayNames');

// 8. Segmentation.
function Segmenter(locales, options) {
  requireNew(new.target, 'Segmenter');
  const S = 'Intl.Segmenter';
  const requested = canonicalizeLocaleList(locales);
  options = coerceOptions(options, S);
  getOption(options, 'localeMatcher', 'string', ['lookup', 'best fit'], 'best fit', S);
  const r = resolveLocale(requested, []);
  const granularity = getOption(options, 'granularity', 'string', ['grapheme', 'word', 'sentence'], 'grapheme', S);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, { brand: 'Segmenter', locale: r.locale, granularity });
  return obj;
}

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

// Boundaries of a string: [index, ruleStatus, ...] ending with the string's length.
function boundariesOf(s, text) {
  if (s.granularity === 'grapheme' && PRINTABLE_ASCII.test(text)) return null;
  return op_intl_segment(s.granularity, s.locale, text);
}

function segmentData(seg, start, end, status) {
  const d = { segment: seg.text.slice(start, end), index: start, input: seg.text };
  if (seg.granularity === 'word') d.isWordLike = status >= 100;
  return d;
}

function ensureBounds(seg) {
  if (seg.bounds === undefined) seg.bounds = boundariesOf(seg, seg.text);
  return seg.bounds;
}

// The segment around `index`: [start, end, status] or undefined.
function segmentAt(seg, index) {
  const n = seg.text.length;
  if (index < 0 || index >= n) return undefined;
  const b = ensureBounds(seg);
  if (b === null) return [index, index + 1, 0];
  let lo = 0;
  let hi = b.length / 2 - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (b[mid * 2] <= index) lo = mid;
    else hi = mid - 1;
  }
  return [b[lo * 2], b[lo * 2 + 2], b[lo * 2 + 3]];
}

const SegmentsProto = {};
const SegmentIteratorProto = Object.create(Object.getPrototypeOf(Object.getPrototypeOf([][Symbol.iterator]())));

defineMethods(SegmentsProto, {
  containing(index) {
    const seg = slotOf(this, 'Segments', 'Intl.Segments.prototype.containing');
    let i = Math.trunc(Number(index)) || 0;
    if (index === undefined) i = 0;
    const at = segmentAt(seg, i);
    return at === undefined ? undefined : segmentData(seg, at[0], at[1], at[2]);
  },
  [Symbol.iterator]() {
    const seg = slotOf(this, 'Segments', '%Segments.prototype%[@@iterator]');
    const it = Object.create(SegmentIteratorProto);
    slots.set(it, { brand: 'SegmentIterator', seg, pos: 0, k: 0 });
    return it;
  },
});

defineMethods(SegmentIteratorProto, {
  next() {
    const st = slotOf(this, 'SegmentIterator', '%SegmentIterator.prototype%.next');
    const seg = st.seg;
    const n = seg.text.length;
    if (st.pos >= n) return { value: undefined, done: true };
    const b = ensureBounds(seg);
    let start = st.pos;
    let end;
    let status = 0;
    if (b === null) {
      end = start + 1;
    } else {
      while (b[st.k * 2] < start) st.k++;
      end = b[st.k * 2 + 2];
      status = b[st.k * 2 + 3];
      st.k++;
    }
    st.pos = end;
    return { value: segmentData(seg, start, end, status), done: false };
  },
});
setTag(SegmentIteratorProto, 'Segmenter String Iterator');

defineMethods(Segmenter.prototype, {
  segment(string) {
    const s = slotOf(this, 'Segmenter', 'Intl.Segmenter.prototype.segment');
    const segments = Object.create(SegmentsProto);
    slots.set(segments, { brand: 'Segments', granularity: s.granularity, locale: s.locale, text: String(string) });
    return segments;
  },
  resolvedOptions() {
    const s = slotOf(this, 'Segmenter', 'Intl.Segmenter.prototype.resolvedOptions');
    return { locale: s.locale, granularity: s.granularity };
  },
});
setTag(Segmenter.prototype, 'Intl.Segmenter');

// 9. Locale.
function Locale(tag, options) {
  requireNew(new.target, 'Locale');
  if (typeof tag !== 'string' && (tag === null || typeof tag !== 'object')) {
    throw new TypeError("First argument to Intl.Locale constructor can't be empty or missing");
  }
  let t = slots.get(tag)?.brand === 'Locale' ? slots.get(tag).tag : String(tag);
  const S = 'Intl.Locale';
  if (t === '') throw new RangeError("First argument to Intl.Locale constructor can't be empty or missing");
  options = coerceOptions(options, S);
  t = canonicalizeTag(t, true);
  const split = splitTag(t);
  let base = split.base;
  const lang = getOption(options, 'language', 'string', undefined, undefined, S);
  const script = getOption(options, 'script', 'string', undefined, undefined, S);
  const region = getOption(options, 'region', 'string', undefined, undefined, S);
  if ((lang !== undefined && !/^(?:[a-z]{2,3}|[a-z]{5,8})$/i.test(lang)) || (script !== undefined && !/^[a-z]{4}$/i.test(script)) ||
      (region !== undefined && !/^(?:[a-z]{2}|\d{3})$/i.test(region))) {
    throw new RangeError('Incorrect locale information provided');
  }
  if (lang !== undefined || script !== undefined || region !== undefined) {
    const p = parseBase(base);
    if (lang !== undefined) p.language = lang;
    if (script !== undefined) p.script = script;
    if (region !== undefined) p.region = region;
    base = canonicalizeTag([p.language, p.script, p.region, ...p.variants].filter(Boolean).join('-'));
  }
  const kw = { ...split.keywords };
  const set = (key, prop, values, check) => {
    let v = options[prop];
    if (v === undefined) return;
    v = prop === 'numeric' ? String(Boolean(v)) : String(v);
    if (values && !values.includes(v)) throw new RangeError(`Value ${v} out of range for Intl.Locale options property ${prop}`);
    if (check && !TYPE_ID.test(v)) throw new RangeError('Incorrect locale information provided');
    kw[key] = v;
  };
  set('ca', 'calendar', null, true);
  set('co', 'collation', null, true);
  set('hc', 'hourCycle', ['h11', 'h12', 'h23', 'h24']);
  set('kf', 'caseFirst', ['upper', 'lower', 'false']);
  set('kn', 'numeric');
  set('nu', 'numberingSystem', null, true);
  const keys = Object.keys(kw).sort();
  let full = base;
  if (keys.length) full += '-u-' + keys.map((k) => (kw[k] === 'true' ? k : `${k}-${kw[k]}`)).join('-');
  const rest = t.slice(split.base.length).replace(/(?:^|-)u(?:-[a-z\d]{2,8})+/i, '');
  full = canonicalizeTag(full + rest);
  const obj = Object.create(new.target.prototype);
  slots.set(obj, { brand: 'Locale', tag: full, base, keywords: kw });
  return obj;
}

function parseBase(base) {
  const sub = base.split('-');
  const p = { language: sub[0], script: undefined, region: undefined, variants: [] };
  let i = 1;
  if (sub[i] && /^[a-z]{4}$/i.test(sub[i])) p.script = sub[i++];
  if (sub[i] && /^(?:[a-z]{2}|\d{3})$/i.test(sub[i])) p.region = sub[i++];
  p.variants = sub.slice(i);
  return p;
}

function localeGetter(key, fn) {
  return {
    get() {
      const s = slotOf(this, 'Locale', `Intl.Locale.prototype.${key}`);
      return fn(s);
    },
    enumerable: false,
    configurable: true,
  };
}

defineMethods(Locale.prototype, {
  maximize() {
    const s = slotOf(this, 'Locale', 'Intl.Locale.prototype.maximize');
    return new Locale(op_intl_locale('maximize', s.tag) || s.tag);
  },
  minimize() {
    const s = slotOf(this, 'Locale', 'Intl.Locale.prototype.minimize');
    return new Locale(op_intl_locale('minimize', s.tag) || s.tag);
  },
  toString() {
    return slotOf(this, 'Locale', 'Intl.Locale.prototype.toString').tag;
  },
});

function localeInfo(s) {
  if (!s.info) s.info = op_intl_locale('info', s.base);
  return s.info;
}
const isoDay = (d) => (d === 1 ? 7 : d - 1);
Object.defineProperties(Locale.prototype, {
  baseName: localeGetter('baseName', (s) => s.base),
  calendar: localeGetter('calendar', (s) => s.keywords.ca),
  caseFirst: localeGetter('caseFirst', (s) => (s.keywords.kf === 'true' ? '' : s.keywords.kf)),
  collation: localeGetter('collation', (s) => s.keywords.co),
  hourCycle: localeGetter('hourCycle', (s) => s.keywords.hc),
  numeric: localeGetter('numeric', (s) => s.keywords.kn === 'true' || s.keywords.kn === ''),
  numberingSystem: localeGetter('numberingSystem', (s) => s.keywords.nu),
  language: localeGetter('language', (s) => parseBase(s.base).language),
  script: localeGetter('script', (s) => parseBase(s.base).script),
  region: localeGetter('region', (s) => parseBase(s.base).region),
  calendars: localeGetter('calendars', (s) => (s.keywords.ca ? [s.keywords.ca] : localeInfo(s).calendars.slice())),
  collations: localeGetter('collations', (s) => (s.keywords.co ? [s.keywords.co]
    : localeInfo(s).collations.filter((c) => c !== 'standard' && c !== 'search').sort())),
  hourCycles: localeGetter('hourCycles', (s) => [s.keywords.hc || op_intl_date_pattern(s.base, 'j', '', '')[1]]),
  numberingSystems: localeGetter('numberingSystems', (s) => [s.keywords.nu || numberingSystemOf(s.base)]),
  textInfo: localeGetter('textInfo', (s) => ({ direction: localeInfo(s).direction })),
  timeZones: localeGetter('timeZones', (s) => {
    const region = parseBase(s.base).region;
    return region === undefined ? undefined : op_intl_locale('zones', region).sort();
  }),
  weekInfo: localeGetter('weekInfo', (s) => {
    const info = localeInfo(s);
    return { firstDay: isoDay(info.firstDay), weekend: info.weekend.map(isoDay).sort((a, b) => a - b), minimalDays: info.minimalDays };
  }),
});
setTag(Locale.prototype, 'Intl.Locale');

// 10. The Intl object.
const Intl = {};
function supportedValuesOf(key) {
  const k = String(key);
  let list;
  switch (k) {
    case 'calendar':
      list = ['buddhist', 'chinese', 'coptic', 'dangi', 'ethioaa', 'ethiopic', 'gregory', 'hebrew', 'indian', 'islamic',
        'islamic-civil', 'islamic-rgsa', 'islamic-tbla', 'islamic-umalqura', 'iso8601', 'japanese', 'persian', 'roc'];
      break;
    case 'collation':
      list = op_intl_values('collation').filter((c) => c !== 'standard' && c !== 'search' && !c.startsWith('private-'));
      break;
    case 'currency':
    case 'numberingSystem':
    case 'timeZone':
      list = op_intl_values(k);
      if (k === 'numberingSystem') list = list.filter(validNumberingSystem);
      break;
    case 'unit':
      list = SANCTIONED_UNITS.slice();
      break;
    default:
      throw new RangeError(`Invalid key : ${k}`);
  }
  return Array.from(new Set(list)).sort();
}

const constructors = { DateTimeFormat, NumberFormat, Collator, PluralRules, RelativeTimeFormat, ListFormat, Locale, DisplayNames, Segmenter };
Object.defineProperty(Intl, 'getCanonicalLocales', {
  value: function getCanonicalLocales(locales) {
    return canonicalizeLocaleList(locales);
  },
  writable: true, configurable: true, enumerable: false,
});
Object.defineProperty(Intl, 'supportedValuesOf', { value: supportedValuesOf, writable: true, configurable: true, enumerable: false });
for (const [name, C] of Object.entries(constructors)) {
  Object.defineProperty(C, 'name', { value: name });
  Object.defineProperty(C, 'length', { value: name === 'Locale' ? 1 : name === 'DisplayNames' ? 2 : 0 });
  // Methods in Node's order: resolvedOptions (or toString) right after the constructor.
  for (const first of ['resolvedOptions', 'toString']) {
    const proto = C.prototype;
    const d = Object.getOwnPropertyDescriptor(proto, first);
    if (!d) continue;
    const rest = Reflect.ownKeys(proto).filter((k) => k !== 'constructor' && k !== first).map((k) => [k, Object.getOwnPropertyDescriptor(proto, k)]);
    for (const [k] of rest) delete proto[k];
    delete proto[first];
    Object.defineProperty(proto, first, d);
    for (const [k, kd] of rest) Object.defineProperty(proto, k, kd);
  }
  Object.defineProperty(C.prototype, 'constructor', { value: C, writable: true, configurable: true, enumerable: false });
  if (name !== 'Locale') {
    Object.defineProperty(C, 'supportedLocalesOf', {
      value: function supportedLocalesOf_(locales, options) {
        return supportedLocalesOf(locales, options);
      },
      writable: true, configurable: true, enumerable: false,
    });
    Object.defineProperty(C.supportedLocalesOf, 'name', { value: 'supportedLocalesOf' });
    Object.defineProperty(C.supportedLocalesOf, 'length', { value: 1 });
  }
  Object.defineProperty(Intl, name, { value: C, writable: true, configurable: true, enumerable: false });
}
setTag(Intl, 'Intl');

// 11. The toLocale* methods and localeCompare.
// Formatters made for toLocale* calls, by their arguments: report code formats many values with the same
// locales and options. Only plain arguments are keyed (strings, and objects of primitive data properties),
// so reading the options again could not have observed anything different.
const made = new Map();
function argumentsKey(kind, locales, options) {
  if (!(locales === undefined || typeof locales === 'string' ||
        (Array.isArray(locales) && locales.length < 8 && locales.every((l) => typeof l === 'string')))) return null;
  const parts = [kind, locales];
  if (options !== undefined) {
    if (typeof options !== 'object' || options === null || Object.getPrototypeOf(options) !== Object.prototype) return null;
    for (const key of Object.keys(options)) {
      const d = Object.getOwnPropertyDescriptor(options, key);
      if (!('value' in d)) return null;
      const v = d.value;
      if ((typeof v === 'object' && v !== null) || typeof v === 'function' || typeof v === 'symbol') return null;
      parts.push(key, typeof v, String(v));
    }
  }
  return JSON.stringify(parts);
}

const plain = new Map();
function cached(kind, locales, options, make) {
  if (locales === undefined && options === undefined) {
    let f = plain.get(kind);
    if (!f) {
      f = make();
      plain.set(kind, f);
    }
    return f;
  }
  const key = argumentsKey(kind, locales, options);
  if (key === null) return make();
  let f = made.get(key);
  if (!f) {
    f = make();
    if (made.size >= 200) made.clear();
    made.set(key, f);
  }
  return f;
}

function numberToLocaleString(x, locales, options) {
  const nf = cached('number', locales, options, () => new NumberFormat(locales, options));
  return nf.format(x);
}

function dateToLocale(t, locales, options, required, defaultsKind) {
  if (Number.isNaN(t)) return 'Invalid Date';
  const s = cached(`date-${required}-${defaultsKind}`, locales, options, () => createDateTimeFormat(locales, options, required, defaultsKind));
  return formatDateWith(s, t, false);
}

function localeCompare(a, b, locales, options) {
  const c = cached('collator', locales, options, () => slots.get(new Collator(locales, options)));
  return compareWith(c, a, b);
}

const SPECIAL_CASING = /^(?:tr|az|lt|el)$/;
function caseMap(text, locales, upper) {
  const list = canonicalizeLocaleList(locales);
  const tag = list.length ? list[0] : defaultLocale();
  const lang = tag.split('-')[0].toLowerCase();
  if (!SPECIAL_CASING.test(lang) || (upper && lang === 'el' && false)) return upper ? text.toUpperCase() : text.toLowerCase();
  return op_intl_case(lang, upper, text);
}

module.exports = { Intl, numberToLocaleString, dateToLocale, localeCompare, caseMap };

// PluralRules, RelativeTimeFormat, ListFormat, DisplayNames, Locale and the Intl functions.
for (const l of ['en-US', 'de-DE', 'fr-FR', 'ja-JP', 'ar-EG']) {
  const card = new Intl.PluralRules(l);
  const ord = new Intl.PluralRules(l, { type: 'ordinal' });
  console.log(l, [0, 1, 2, 3, 11, 1.5, 100].map((n) => `${n}:${card.select(n)}/${ord.select(n)}`).join(' '));
  const rtf = new Intl.RelativeTimeFormat(l);
  const auto = new Intl.RelativeTimeFormat(l, { numeric: 'auto', style: 'short' });
  console.log(l, rtf.format(-3, 'day'), '|', rtf.format(2, 'hours'), '|', auto.format(-1, 'day'), '|', auto.format(1, 'week'), '|',
    auto.format(0, 'year'));
  console.log(l, new Intl.ListFormat(l).format(['a', 'b', 'c']), '|', new Intl.ListFormat(l, { type: 'disjunction' }).format(['x', 'y']),
    '|', new Intl.ListFormat(l, { style: 'narrow', type: 'unit' }).format(['1', '2', '3']));
  const dn = (type, code, o) => new Intl.DisplayNames(l, { type, ...o }).of(code);
  // ar-EG names en-GB differently in the system's locale data (CLDR 42); see data-differences.js.
  console.log(l, l === 'ar-EG' ? '(locale data differs)' : dn('language', 'en-GB'), '|', dn('region', 'DE'), '|', dn('script', 'Cyrl'), '|', dn('currency', 'JPY'),
    '|', dn('language', 'zh-Hant', { languageDisplay: 'standard' }));
}
console.log(new Intl.PluralRules('en').resolvedOptions(), new Intl.PluralRules('ar').resolvedOptions().pluralCategories);
console.log(new Intl.PluralRules('en', { minimumFractionDigits: 1 }).select(1));
console.log(new Intl.RelativeTimeFormat('en').formatToParts(100, 'day'), new Intl.RelativeTimeFormat('en', { numeric: 'auto' }).formatToParts(-1, 'day'));
console.log(new Intl.RelativeTimeFormat('es').resolvedOptions());
console.log(new Intl.ListFormat('en').formatToParts(['x', 'y', 'z']), new Intl.ListFormat('de').format([]));
console.log(new Intl.DisplayNames('en', { type: 'region', fallback: 'none' }).of('AA'), new Intl.DisplayNames('en', { type: 'region' }).of('aa'));
console.log(new Intl.DisplayNames('en', { type: 'region' }).resolvedOptions());
const loc = new Intl.Locale('en-latn-us-u-ca-gregory-hc-h12', { numeric: true });
console.log(loc.toString(), loc.baseName, loc.language, loc.script, loc.region, loc.calendar, loc.hourCycle, loc.numeric);
console.log(new Intl.Locale('zh').maximize().toString(), new Intl.Locale('en-Latn-US').minimize().toString(),
  new Intl.Locale('de', { region: 'AT' }).toString(), String(new Intl.Locale(new Intl.Locale('fr-CA'))));
console.log(Intl.getCanonicalLocales(['EN-us', 'en-US', 'zh-hant-tw', 'de-u-co-phonebk']), Intl.getCanonicalLocales());
console.log(Intl.NumberFormat.supportedLocalesOf(['de-DE', 'zz', 'ja']), Intl.Segmenter.supportedLocalesOf('fr'));
for (const key of ['calendar', 'collation', 'currency', 'numberingSystem', 'timeZone', 'unit']) {
  const list = Intl.supportedValuesOf(key);
  console.log(key, list.includes('gregory') || list.includes('phonebk') || list.includes('EUR') || list.includes('arab') ||
    list.includes('Europe/Berlin') || list.includes('meter'), list.join() === [...list].sort().join());
}
console.log(Intl.supportedValuesOf('unit').join(' '));
console.log(Object.getOwnPropertyNames(Intl), String(Intl), typeof Intl.Segmenter.supportedLocalesOf);
console.log(new Intl.NumberFormat(), Intl.DateTimeFormat.name, Intl.Collator.prototype[Symbol.toStringTag]);
console.log(new Intl.DisplayNames('en', { type: 'calendar' }).of('gregory'), new Intl.DisplayNames('en', { type: 'dateTimeField' }).of('weekday'),
  new Intl.DisplayNames('de', { type: 'currency', style: 'short' }).of('USD'), new Intl.DisplayNames('en', { type: 'currency' }).of('ZZZ'),
  new Intl.DisplayNames('en', { type: 'language', style: 'short' }).of('en-US'), new Intl.DisplayNames('en', { type: 'language' }).of('xyz'));
for (const t of ['en-US', 'ar-EG', 'ja-JP', 'de-CH', 'he', 'en-u-ca-buddhist-hc-h23']) {
  const l = new Intl.Locale(t);
  console.log(t, l.calendars, l.collations, l.hourCycles, l.numberingSystems, l.textInfo, l.weekInfo, JSON.stringify(l.timeZones));
}
console.log(Intl.getCanonicalLocales(['sgn-GR', 'iw', 'und-Latn']), Intl.DateTimeFormat.supportedLocalesOf(['en-US-u-ca-buddhist', 'xx']));
console.log(new Intl.PluralRules('ru').select(22), new Intl.PluralRules('ru').select(5), new Intl.PluralRules('fr').select(1.5),
  new Intl.RelativeTimeFormat('de', { numeric: 'auto' }).format(-2, 'day'), new Intl.RelativeTimeFormat('en').formatToParts(-1234.5, 'year'));
for (const l of ['en', 'fr', 'ru', 'ar']) console.log(l, [[0, 1], [1, 2], [1, 5], [2, 21], [0, 0]].map(([a, b]) => new Intl.PluralRules(l).selectRange(a, b)).join(' '));
console.log(attempt(() => new Intl.PluralRules('en').selectRange(1)), attempt(() => new Intl.PluralRules('en').selectRange(NaN, 1)));
function attempt(f) {
  try {
    return f();
  } catch (e) {
    return `${e.constructor.name}: ${e.message}`;
  }
}

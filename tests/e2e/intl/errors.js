// Invalid tags and options are RangeError/TypeError with Node's texts.
const attempts = [
  () => new Intl.NumberFormat('en', { style: 'foo' }),
  () => new Intl.NumberFormat('xx-!!'),
  () => new Intl.NumberFormat('en', { style: 'currency' }),
  () => new Intl.NumberFormat('en', { currency: 'US' }),
  () => new Intl.NumberFormat('en', { style: 'unit', unit: 'foo' }),
  () => new Intl.NumberFormat('en', { maximumFractionDigits: 200 }),
  () => new Intl.NumberFormat('en', { minimumFractionDigits: 3, maximumFractionDigits: 1 }),
  () => new Intl.NumberFormat('en', { numberingSystem: '!' }),
  () => new Intl.NumberFormat('en', null),
  () => new Intl.DateTimeFormat('en', { timeZone: 'Foo/Bar' }),
  () => new Intl.DateTimeFormat('en', { dateStyle: 'long', year: 'numeric' }),
  () => new Intl.DateTimeFormat('en', { calendar: '!' }),
  () => new Intl.DateTimeFormat('en', { hourCycle: 'h25' }),
  () => new Intl.DateTimeFormat().format(NaN),
  () => new Intl.DateTimeFormat().format(8.64e15 + 1),
  () => new Date().toLocaleDateString('en', { timeStyle: 'short' }),
  () => new Date().toLocaleTimeString('en', { dateStyle: 'short' }),
  () => Intl.getCanonicalLocales(5),
  () => Intl.getCanonicalLocales([5]),
  () => Intl.getCanonicalLocales('en-'),
  () => Intl.getCanonicalLocales('en-US-u-'),
  () => new Intl.Segmenter('en', { granularity: 'x' }),
  () => Intl.PluralRules(),
  () => Intl.Segmenter(),
  () => new Intl.Locale(),
  () => new Intl.Locale('en-'),
  () => new Intl.RelativeTimeFormat('en').format(1, 'foo'),
  () => new Intl.RelativeTimeFormat('en').format(Infinity, 'day'),
  () => new Intl.ListFormat('en').format([1]),
  () => new Intl.DisplayNames('en'),
  () => new Intl.DisplayNames('en', { type: 'x' }),
  () => new Intl.DisplayNames('en', { type: 'region' }).of('zz1'),
  () => Intl.supportedValuesOf('x'),
  () => (1).toLocaleString('en', { style: 'percent', maximumSignificantDigits: 0 }),
  () => 'a'.localeCompare('b', 'not a tag'),
];
for (const attempt of attempts) {
  try {
    const r = attempt();
    console.log('ok', typeof r);
  } catch (e) {
    console.log(`${e.constructor.name}: ${e.message}`);
  }
}

// NumberFormat and Number/BigInt toLocaleString across locales and options.
const locales = ['en-US', 'de-DE', 'fr-FR', 'ja-JP', 'ar-EG'];
const cases = [
  [{}, 1234567.891],
  [{}, -0.5],
  [{ style: 'percent' }, 0.256],
  [{ style: 'currency', currency: 'EUR' }, 1234.5],
  [{ style: 'currency', currency: 'JPY' }, 1234.5],
  [{ style: 'currency', currency: 'USD', currencyDisplay: 'code' }, -42],
  [{ style: 'currency', currency: 'USD', currencySign: 'accounting' }, -42],
  [{ style: 'unit', unit: 'kilometer-per-hour' }, 88],
  [{ style: 'unit', unit: 'megabyte', unitDisplay: 'long' }, 1.5],
  [{ notation: 'compact' }, 1234567],
  [{ notation: 'compact', compactDisplay: 'long' }, 9876],
  [{ notation: 'scientific' }, 123456],
  [{ minimumFractionDigits: 2, maximumFractionDigits: 2 }, 3],
  [{ maximumSignificantDigits: 3 }, 98765.4321],
  [{ minimumIntegerDigits: 4, useGrouping: false }, 42],
  [{ signDisplay: 'always' }, 5],
  [{ signDisplay: 'exceptZero' }, 0],
  [{ roundingMode: 'floor', maximumFractionDigits: 0 }, 2.7],
  [{}, 12345678901234567890n],
  [{}, NaN],
  [{}, -Infinity],
];
// Cells where the system's locale data (CLDR 42) differs from Node's bundled data (CLDR 48); see
// data-differences.js.
const DIFFERS = new Set(['ar-EG|{"notation":"scientific"}|123456', 'ar-EG|{}|NaN']);
for (const [options, value] of cases) {
  const row = locales.map((l) => (DIFFERS.has(`${l}|${JSON.stringify(options)}|${String(value)}`) ? '(locale data differs)'
    : new Intl.NumberFormat(l, options).format(value)));
  console.log(JSON.stringify(options), String(value), row.join(' | '));
}
const nf = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'EUR' });
console.log(nf.formatToParts(-1234.56));
console.log(new Intl.NumberFormat('de-DE', { notation: 'compact' }).formatToParts(1500000));
console.log(new Intl.NumberFormat('en-US', { style: 'percent', signDisplay: 'always' }).formatToParts(0.5));
console.log(nf.resolvedOptions());
console.log(new Intl.NumberFormat('ar-EG', { notation: 'compact' }).resolvedOptions());
console.log((1234.5).toLocaleString('de-DE'), (1234.5).toLocaleString('en-IN', { style: 'currency', currency: 'INR' }));
console.log((123n ** 5n).toLocaleString('fr-FR'), (0.000001234).toLocaleString());
console.log(Intl.NumberFormat('en').format('12345678901234567890.123'));
const range = new Intl.NumberFormat('en', { style: 'currency', currency: 'USD' });
console.log(range.formatRange(3, 5), range.formatRange(5, 5), new Intl.NumberFormat('de').formatRange(1000, 1000000),
  range.formatRange(2.999, 3.001));
console.log(range.formatRangeToParts(3, 5));
console.log(new Intl.NumberFormat('en', { maximumFractionDigits: 2, roundingPriority: 'lessPrecision', maximumSignificantDigits: 2 }).format(1.2345),
  new Intl.NumberFormat('en', { roundingIncrement: 5, maximumFractionDigits: 2, minimumFractionDigits: 2 }).format(1.23),
  new Intl.NumberFormat('en', { minimumFractionDigits: 2, trailingZeroDisplay: 'stripIfInteger' }).format(5),
  new Intl.NumberFormat('en', { useGrouping: 'min2' }).format(1234), new Intl.NumberFormat('es').format(1234),
  new Intl.NumberFormat('en', { signDisplay: 'negative' }).format(-0));
console.log(new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', notation: 'compact' }).format(1234567),
  new Intl.NumberFormat('zh-CN', { notation: 'compact' }).format(123456789), new Intl.NumberFormat('de-u-nu-arab').format(12),
  new Intl.NumberFormat('en', { numberingSystem: 'deva' }).format(12), (-0).toLocaleString(), (0.5).toLocaleString('en', { maximumFractionDigits: 0 }));
console.log(new Intl.NumberFormat('en', { notation: 'engineering' }).formatToParts(-12345));

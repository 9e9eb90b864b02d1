// Strings where the system's ICU 72 locale data (CLDR 42) differs from the newer data bundled with Node 20
// (ICU 78, CLDR 48). These expectations are CLDR 42's wording; Node's is in the comment after each line.
const t = Date.UTC(2024, 1, 29, 23, 4, 5, 678);
console.log(new Intl.DateTimeFormat('ja-JP', { timeStyle: 'full', timeZone: 'America/New_York' }).format(t));
// Node: 18時04分05秒 米国東部標準時
console.log(new Intl.NumberFormat('ar-EG', { notation: 'scientific' }).format(123456));
// Node: ١٫٢٣٥أس٥ (exponent sign spelt with hamza)
console.log(new Intl.NumberFormat('ar-EG').format(NaN));
// Node: ليس رقمًا (U+00A0 between the words in both)
console.log(new Intl.DisplayNames('ar-EG', { type: 'language' }).of('en-GB'));
// Node: الإنجليزية (المملكة المتحدة)
// node-differs: locale data: zelk uses the system's ICU 72 (CLDR 42), node 20 bundles ICU 78 (CLDR 48); each line's node text is in the comment after it

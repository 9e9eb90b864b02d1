// Collator, localeCompare, case mapping and Segmenter.
const words = ['Äpfel', 'apple', 'Zebra', 'zoo', 'äther', 'Ölig', 'öde', 'item10', 'item9', 'résumé', 'resume'];
for (const l of ['en-US', 'de-DE', 'sv-SE', 'fr-FR']) console.log(l, [...words].sort(new Intl.Collator(l).compare).join(' '));
console.log([...words].sort(new Intl.Collator('en', { numeric: true, caseFirst: 'upper' }).compare).join(' '));
console.log([...words].sort((a, b) => a.localeCompare(b, 'de-u-co-phonebk')).join(' '));
const base = new Intl.Collator('en', { sensitivity: 'base' });
console.log(base.compare('a', 'A'), base.compare('a', 'á'), new Intl.Collator('en', { sensitivity: 'accent' }).compare('a', 'á'));
console.log('a'.localeCompare('b'), 'b'.localeCompare('a'), 'a'.localeCompare('a'), 'ä'.localeCompare('z', 'sv'));
console.log(new Intl.Collator('de', { usage: 'search' }).resolvedOptions(), new Intl.Collator().resolvedOptions().locale);
console.log('istanbul'.toLocaleUpperCase('tr-TR'), 'İSTANBUL'.toLocaleLowerCase('tr'), 'straße'.toLocaleUpperCase('de'));

const text = 'Hello, world! 👋🏽 Café “quoted”. 日本語のテキストです。 e\u0301\r\n';
for (const granularity of ['grapheme', 'word', 'sentence']) {
  const seg = new Intl.Segmenter('en', { granularity });
  console.log(granularity, JSON.stringify([...seg.segment(text)].map((s) => [s.segment, s.index, s.isWordLike])));
}
const ja = new Intl.Segmenter('ja-JP', { granularity: 'word' }).segment('日本語のテキストです');
console.log([...ja].filter((s) => s.isWordLike).map((s) => s.segment));
const segments = new Intl.Segmenter('en', { granularity: 'word' }).segment('one two  three');
console.log(segments.containing(5), segments.containing(7), segments.containing(99), segments.containing(-1));
console.log([...new Intl.Segmenter().segment('ab🇩🇪c')].map((s) => s.segment), new Intl.Segmenter('fr').resolvedOptions());
const it = segments[Symbol.iterator]();
console.log(Object.prototype.toString.call(it), it.next(), typeof it[Symbol.iterator]);

// DateTimeFormat and the Date toLocale* methods in several locales and time zones.
const t = Date.UTC(2024, 1, 29, 23, 4, 5, 678);
const locales = ['en-US', 'de-DE', 'fr-FR', 'ja-JP', 'ar-EG'];
const zones = ['UTC', 'America/New_York', 'Asia/Kolkata', 'Australia/Lord_Howe'];
const cases = [
  {},
  { dateStyle: 'full' },
  { dateStyle: 'medium', timeStyle: 'short' },
  { timeStyle: 'full' },
  { year: 'numeric', month: 'long', day: 'numeric', weekday: 'short' },
  { hour: '2-digit', minute: '2-digit', hour12: false },
  { hour: 'numeric', minute: 'numeric', second: 'numeric', fractionalSecondDigits: 2 },
  { month: 'short', day: 'numeric', timeZoneName: 'short' },
  { hour: 'numeric', hourCycle: 'h23' },
  { era: 'short', year: 'numeric' },
];
// Cells where the system's locale data (CLDR 42) words a name differently from Node's bundled data
// (CLDR 48); data-differences.js shows them.
const DIFFERS = new Set(['ja-JP|{"timeStyle":"full"}|America/New_York']);
for (const options of cases) {
  for (const timeZone of zones) {
    const row = locales.map((l) => (DIFFERS.has(`${l}|${JSON.stringify(options)}|${timeZone}`) ? '(locale data differs)'
      : new Intl.DateTimeFormat(l, { ...options, timeZone }).format(t)));
    console.log(JSON.stringify(options), timeZone, row.join(' | '));
  }
}
const d = new Date(t);
for (const l of locales) {
  console.log(l, d.toLocaleString(l, { timeZone: 'UTC' }), '/', d.toLocaleDateString(l, { timeZone: 'Asia/Tokyo' }),
    '/', d.toLocaleTimeString(l, { timeZone: 'Europe/Berlin' }));
}
const dtf = new Intl.DateTimeFormat('en-US', {
  weekday: 'long', year: 'numeric', month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit',
  timeZone: 'America/Los_Angeles', timeZoneName: 'short',
});
console.log(dtf.formatToParts(t));
console.log(dtf.resolvedOptions());
console.log(new Intl.DateTimeFormat('de-DE', { dateStyle: 'short', timeStyle: 'short', timeZone: 'UTC' }).resolvedOptions());
console.log(new Intl.DateTimeFormat('en-US', { timeZone: 'UTC' }).format(new Date(Date.UTC(-500, 0, 1))));
console.log(new Intl.DateTimeFormat('en-US', { dateStyle: 'medium', timeZone: 'UTC' }).formatRange(t, t + 3 * 86400000));
console.log(new Date(NaN).toLocaleString(), new Date(NaN).toLocaleDateString('de-DE'));
const at0 = (o) => new Intl.DateTimeFormat(o.locale || 'en-US', { timeZone: 'UTC', ...o, locale: undefined }).format(0);
console.log(at0({ locale: 'ja-JP', hour: 'numeric', hour12: true }), '|', at0({ locale: 'en-GB', timeStyle: 'short', hour12: true }), '|',
  at0({ timeStyle: 'short', hourCycle: 'h23' }), '|', at0({ hour: 'numeric', hour12: false }), '|', at0({ locale: 'th-TH' }), '|',
  at0({ locale: 'en-u-ca-japanese', era: 'long', year: 'numeric' }));
console.log(new Intl.DateTimeFormat('en-US', { hour: 'numeric', hour12: false }).resolvedOptions().hourCycle,
  new Intl.DateTimeFormat('th-TH').resolvedOptions().calendar);
for (const tz of ['asia/kolkata', 'Etc/GMT+5', 'etc/utc', 'US/Eastern', 'Asia/Calcutta', 'America/Argentina/Buenos_Aires', 'GMT']) {
  console.log(tz, new Intl.DateTimeFormat('en', { timeZone: tz }).resolvedOptions().timeZone);
}
console.log(new Intl.DateTimeFormat('en', { month: 'long', timeZone: 'UTC' }).formatRangeToParts(0, 86400000 * 40));
console.log([1234.5, new Date(0), null, 'x'].toLocaleString('de-DE', { timeZone: 'UTC' }));

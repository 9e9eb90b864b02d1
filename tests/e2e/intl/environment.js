// The default locale and time zone come from LANG/LC_ALL and TZ.
const { execFileSync } = require('child_process');
const code = `const o = Intl.DateTimeFormat().resolvedOptions();
console.log(o.locale, o.timeZone, new Intl.NumberFormat().resolvedOptions().locale,
  (1234.5).toLocaleString(), new Date(0).toLocaleString(), 'a'.localeCompare('B'));`;
const envs = [
  { TZ: 'UTC' },
  { TZ: 'Asia/Tokyo' },
  { LANG: 'de_DE.UTF-8', TZ: 'America/Sao_Paulo' },
  { LANG: 'C.UTF-8', TZ: 'UTC' },
  { LC_ALL: 'fr_FR.UTF-8', LANG: 'de_DE.UTF-8', TZ: 'Europe/Paris' },
  { LANG: 'ja_JP.UTF-8', TZ: 'Etc/GMT-5' },
];
for (const env of envs) {
  const out = execFileSync(process.execPath, ['-e', code], { env: { PATH: process.env.PATH, ...env } }).toString();
  console.log(JSON.stringify(env), out.trim());
}

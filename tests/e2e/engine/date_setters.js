// A NaN, infinite or non-numeric argument makes a date invalid in every setter.
const setters = ['setMilliseconds', 'setUTCMilliseconds', 'setSeconds', 'setUTCSeconds', 'setMinutes',
  'setUTCMinutes', 'setHours', 'setUTCHours', 'setDate', 'setUTCDate', 'setMonth', 'setUTCMonth', 'setFullYear',
  'setUTCFullYear', 'setYear'];
for (const name of setters) {
  const out = [];
  for (const args of [[NaN], [undefined], [], [1, NaN], [Infinity], ['x']]) {
    const d = new Date(0);
    const r = d[name](...args);
    out.push(`${Number.isNaN(r) ? 'NaN' : 'num'}:${Number.isNaN(d.getTime()) ? 'invalid' : 'valid'}`);
  }
  const revived = new Date(NaN)[name](2000);
  console.log(name, Date.prototype[name].length, out.join(' '), Number.isNaN(revived) ? 'stays invalid' : 'revived');
}
console.log(String(new Date(0).setUTCFullYear(NaN)), new Date(new Date(0).setUTCMonth(NaN)).getTime());
const d = new Date(0);
d.setUTCFullYear(NaN);
console.log(String(d), JSON.stringify(d));

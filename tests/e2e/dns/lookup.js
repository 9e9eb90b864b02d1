// dns.lookup through the system resolver (localhost and literal addresses only), its promise form, and
// argument errors.
const dns = require('dns');
const dnsPromises = require('dns/promises');

async function main() {
  await new Promise((resolve) => dns.lookup('localhost', { family: 4 }, (err, address, family) => {
    console.log('localhost', err, address, family);
    resolve();
  }));
  await new Promise((resolve) => dns.lookup('localhost', { family: 4, all: true }, (err, list) => {
    console.log('all', err, list);
    resolve();
  }));
  for (const literal of ['127.0.0.1', '::1']) {
    await new Promise((resolve) => dns.lookup(literal, (err, address, family) => {
      console.log('literal', err, address, family);
      resolve();
    }));
  }
  console.log(await dnsPromises.lookup('localhost', 4));
  console.log(await dnsPromises.lookup('127.0.0.1', { all: true }));
  console.log(dnsPromises === dns.promises, dns.getDefaultResultOrder());
  for (const bad of [() => dns.lookup('localhost', { family: 5 }, () => {}), () => dns.lookup(1, () => {}),
                     () => dns.lookup('localhost', {}), () => dns.resolve4(1, () => {})]) {
    try {
      bad();
    } catch (e) {
      console.log(e.name, e.code, e.message);
    }
  }
  const names = Object.keys(dns).filter((k) => typeof dns[k] === 'function').sort();
  console.log(names.join(' '));
  console.log(dns.ADDRCONFIG, dns.V4MAPPED, dns.ALL, dns.NOTFOUND, dns.NODATA, dns.TIMEOUT);
}
main();

// resolve* through a name server that is not there (a closed loopback port): the query fails with Node's
// code and the process goes on. The resolver's own servers do not change the module's.
async function queries() {
  const resolver = new dns.promises.Resolver();
  resolver.setServers(['127.0.0.1:1']);
  for (const [name, fn] of [['resolve4', () => resolver.resolve4('localhost')],
                            ['resolveTxt', () => resolver.resolveTxt('localhost')]]) {
    try {
      await fn();
    } catch (e) {
      console.log(name, e.code, e.syscall, e.hostname, e.message);
    }
  }
  console.log(resolver.getServers(), dns.getServers().includes('127.0.0.1:1'));
  const cb = new dns.Resolver();
  cb.setServers(['127.0.0.1:1']);
  cb.resolveMx('localhost', (err) => console.log('callback form', err.code, err.syscall));
}
setTimeout(queries, 100);

import { ZipArchive, TarArchive } from 'archiver';
import { Writable } from 'stream';
for (const [name, A, opts] of [['zip', ZipArchive, { zlib: { level: 9 } }], ['tar', TarArchive, {}]]) {
  let size = 0;
  const out = new Writable({ write(c, e, cb) { size += c.length; cb(); } });
  const a = new A(opts);
  a.on('error', (e) => console.log('error', e.message));
  out.on('finish', () => console.log(name, 'bytes', size > 100, a.pointer() === size));
  a.pipe(out);
  a.append('hello world\n'.repeat(100), { name: 'a.txt', date: new Date(0) });
  a.append(Buffer.from('binary'), { name: 'dir/b.bin', date: new Date(0) });
  await a.finalize();
}

// crypto.subtle AES-CBC, AES-CTR and key wrapping (AES-KW, AES-GCM) against Node's results.
const { subtle } = globalThis.crypto;
const hex = (b) => Buffer.from(b).toString('hex');
(async () => {
  const raw = new Uint8Array(16).fill(3);
  for (const name of ['AES-CBC', 'AES-CTR']) {
    const k = await subtle.importKey('raw', raw, name, true, ['encrypt', 'decrypt']);
    const params = name === 'AES-CBC' ? { name, iv: new Uint8Array(16).fill(9) } : { name, counter: new Uint8Array(16).fill(9), length: 64 };
    const ct = await subtle.encrypt(params, k, new TextEncoder().encode('attack at dawn!!!'));
    console.log(name, hex(ct), new TextDecoder().decode(await subtle.decrypt(params, k, ct)), (await subtle.exportKey('jwk', k)).alg);
  }
  const cbc = await subtle.importKey('raw', raw, 'AES-CBC', true, ['decrypt']);
  try { await subtle.decrypt({ name: 'AES-CBC', iv: new Uint8Array(16) }, cbc, new Uint8Array(16)); } catch (e) { console.log(e.name, e.message); }
  try { await subtle.encrypt({ name: 'AES-CBC', iv: new Uint8Array(8) }, await subtle.importKey('raw', raw, 'AES-CBC', true, ['encrypt']), new Uint8Array(16)); } catch (e) { console.log(e.name, e.message); }
  const kw = await subtle.importKey('raw', raw, 'AES-KW', true, ['wrapKey', 'unwrapKey']);
  try { await subtle.importKey('raw', raw, 'AES-KW', true, ['encrypt']); } catch (e) { console.log(e.name, e.message); }
  const hmac = await subtle.importKey('raw', new Uint8Array(32).fill(5), { name: 'HMAC', hash: 'SHA-256' }, true, ['sign']);
  const wrapped = await subtle.wrapKey('raw', hmac, kw, 'AES-KW');
  console.log('kw raw', hex(wrapped));
  const un = await subtle.unwrapKey('raw', wrapped, kw, 'AES-KW', { name: 'HMAC', hash: 'SHA-256' }, true, ['sign']);
  console.log('unwrapped', hex(await subtle.exportKey('raw', un)), un.algorithm.length);
  const wj = await subtle.wrapKey('jwk', hmac, kw, 'AES-KW');
  console.log('kw jwk', wj.byteLength);
  const unj = await subtle.unwrapKey('jwk', wj, kw, 'AES-KW', { name: 'HMAC', hash: 'SHA-256' }, true, ['sign']);
  console.log('unwrapped jwk', hex(await subtle.exportKey('raw', unj)));
  const gcm = await subtle.generateKey({ name: 'AES-GCM', length: 128 }, true, ['wrapKey', 'unwrapKey']);
  const wg = await subtle.wrapKey('jwk', hmac, gcm, { name: 'AES-GCM', iv: new Uint8Array(12) });
  const ug = await subtle.unwrapKey('jwk', wg, gcm, { name: 'AES-GCM', iv: new Uint8Array(12) }, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  console.log('gcm wrap', ug.algorithm, ug.extractable);
  try { await subtle.unwrapKey('raw', new Uint8Array(24), kw, 'AES-KW', { name: 'HMAC', hash: 'SHA-256' }, true, ['sign']); } catch (e) { console.log(e.name, e.message); }
  const g = await subtle.generateKey({ name: 'AES-CTR', length: 256 }, false, ['encrypt']);
  console.log(g.algorithm, g.usages);
})();

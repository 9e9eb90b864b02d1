// fetch answers data: URLs itself: media type, base64, percent escapes and the default content type.
(async () => {
  const urls = [
    'data:,Hello%20World',
    'data:text/plain;base64,SGVsbG8gV29ybGQ=',
    'data:application/json,%7B%22a%22%3A1%7D',
    'data:text/html;charset=utf-8,%3Cp%3E%C3%A9%3C%2Fp%3E',
    'data:;base64,AAEC',
    'data:image/x;name=a;base64,/w==',
    'data:text/plain,a,b,c',
    'data:,',
  ];
  for (const url of urls) {
    const res = await fetch(url);
    const bytes = await res.bytes();
    console.log(JSON.stringify(url), res.status, JSON.stringify(res.statusText), res.ok, res.type,
      JSON.stringify(res.url), res.redirected, [...res.headers], JSON.stringify(Buffer.from(bytes).toString()),
      bytes.length);
  }
  const json = await fetch('data:application/json,[1,2,3]');
  console.log(await json.json());
  const viaRequest = await fetch(new Request('data:,from%20request'));
  console.log(await viaRequest.text());
  for (const bad of ['data:,%E0%A4%A', 'data:text/plain']) {
    await fetch(bad).then(
      () => console.log('resolved?'),
      (err) => console.log(JSON.stringify(bad), err.constructor.name, err.message.length > 0),
    );
  }
})();

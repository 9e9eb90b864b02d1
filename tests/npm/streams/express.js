const express = require('express');
const app = express();
app.use(express.json());
app.get('/hi/:name', (req, res) => res.json({ hi: req.params.name, q: req.query }));
app.post('/echo', (req, res) => res.status(201).send(req.body));
app.use((req, res) => res.status(404).send('nope'));
const server = app.listen(0, '127.0.0.1', async () => {
  const base = `http://127.0.0.1:${server.address().port}`;
  const a = await fetch(`${base}/hi/bob?x=1`);
  console.log(a.status, a.headers.get('content-type'), await a.text());
  const b = await fetch(`${base}/echo`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ k: [1, 2] }) });
  console.log(b.status, await b.text());
  const c = await fetch(`${base}/missing`);
  console.log(c.status, await c.text());
  server.close();
});

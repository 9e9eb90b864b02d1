// for await over stdin yields the whole input once.
(async () => {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  console.log(chunks.length, Buffer.concat(chunks).toString());
})();

export default 1;
await null;

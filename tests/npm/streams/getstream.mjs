import getStream, { getStreamAsBuffer } from 'get-stream';
import { Readable } from 'stream';
import fs from 'fs';
console.log(await getStream(Readable.from(['a', 'b'])));
console.log((await getStreamAsBuffer(fs.createReadStream(new URL(import.meta.url)))).length > 10);

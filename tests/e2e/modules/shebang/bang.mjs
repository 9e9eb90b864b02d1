#!/usr/bin/env zelk
const ok = 1;
throw new Error("line three");

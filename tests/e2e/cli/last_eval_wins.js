// The last -e/-p wins with its own print setting: -e 1 then -p 2 prints 2.

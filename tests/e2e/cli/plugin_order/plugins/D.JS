throw new Error("upper-case extension is not taken")

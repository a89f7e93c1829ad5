// The library only carries the translations as resources.

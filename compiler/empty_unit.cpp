// Placeholder unit for a compiler folder that has no sources yet.

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>tst</name>
<message><source>Hello</source><translation>Hallo (qt)</translation></message>
<message><source>Qt only</source><translation>Nur Qt</translation></message>
</context></TS>

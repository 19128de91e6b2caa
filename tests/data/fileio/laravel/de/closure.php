<?php

return [
    'title' => 'Titel',
    'plural' => 'Mehrzahl',
    'list' => 'Liste',
];
